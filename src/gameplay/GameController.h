// The play scene's controller, on the main camera: it creates and colors the chosen model,
// counts its bubbles, completes a side when every bubble is pressed (praise, coins, effects,
// then the spring-back or the turn-over), paces interstitials, offers the rating prompt once a
// run, and handles the back key and the back button.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace engine {
class Material;
class ParticleSystem;
class Object;
}  // namespace engine

using ModelComplete = engine::Event<>;

class Match;

class GameController : public engine::Component {
 public:
  // Fields, in order; the scene sets the first ones before the controller wakes.
  ModelComplete modelCompleted;
  std::shared_ptr<engine::Material> material;
  engine::Ref<engine::ParticleSystem> PSa;
  engine::Ref<engine::ParticleSystem> PSb;
  engine::Ref<engine::Object> colorPicker;
  engine::Ref<engine::Object> colorsBtns;
  engine::Ref<engine::Object> Onadpos;
  engine::Ref<engine::Object> OffAdPos;
  engine::Ref<engine::Object> ratingPanel;
  engine::Ref<engine::Object> starPanel;
  engine::Ref<engine::Object> currentModel;
  glm::vec3 Modelscale{1.0f};
  std::vector<std::shared_ptr<engine::Material>> materials;
  int totalBubble = 0;
  int side = 1;
  int popBubbles = 0;
  int gamePlayCount = 0;
  glm::vec3 angle{0.0f};
  bool canPop = true;
  engine::Ref<engine::Object> shopPanel;
  // "Last pop loses": when a match decides the side, nothing is paid and no rating is counted.
  engine::Ref<Match> match;

  // The property over popBubbles: writing the bubble total completes the side.
  int PopBubbles() const { return popBubbles; }
  void SetPopBubbles(int value);

  void Back();
  void openRatingPanel();
  void noRating();
  void yesRating();
  void openPanel(engine::Object* panel);
  void closepanel(engine::Object* panel);
  void deactivePanel(engine::Object* panel);
  void FlipModel();
  void OnFlipCompletion();
  // Raises every pressed bubble of the side in play and counts none pressed.
  void RaiseSide();
  // The side is springing back or turning over.
  bool Completing() const { return totalBubble > 0 && popBubbles >= totalBubble; }

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void AssignColors(engine::Object& model);
  engine::Routine nativeRating();
  bool TurnsOver() const;
};
