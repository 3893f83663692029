// poptoy-author: the authoring passes over glTF 2.0 models (.glb or .gltf in, .glb out).
//
//   poptoy-author colors in.glb out.glb          color list from the base, bubbles grouped by color
//   poptoy-author replace-bubbles in.glb bubble.glb out.glb
//   poptoy-author add-rings in.glb ring.glb out.glb
//   poptoy-author replace-mesh in.glb bubble.glb out.glb
//   poptoy-author describe in.glb                 positions, rotations, colors and bounds as JSON
//   poptoy-author check a.glb b.glb ...           the play scene's model shape; every fault named
//
// A pass that cannot finish writes nothing: the output is saved only once the whole pass has
// run, and a fault ends the run with one line on standard error and exit status 1.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "coloring/ColorList.h"
#include "coloring/EditorScript.h"
#include "coloring/ModelInfo.h"
#include "coloring/ModelShape.h"
#include "coloring/ReplaceBubble.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_loader.h"
#include "platform/render/model_writer.h"

namespace {

namespace fs = std::filesystem;

// The command names are matched again in main, and the operand names return in the passes' own
// error lines, so a change here has to be made there too.
constexpr const char* kUsage =
    "usage: poptoy-author COMMAND ...\n"
    "  colors IN OUT                  the color list from the base's material slots, in slot order, and\n"
    "                                 the bubbles of the root's first child sorted into one group per\n"
    "                                 color (by exact color); the groups become the root's children\n"
    "  replace-bubbles IN BUBBLE OUT  every bubble replaced by the bubble template on the plane of\n"
    "                                 depth 0, turned like it, at scale 6.5\n"
    "  add-rings IN RING OUT          a copy of the ring template under every bubble\n"
    "  replace-mesh IN BUBBLE OUT     every bubble and its ring replaced by the bubble template in\n"
    "                                 the same place\n"
    "  describe IN                    the model's bubbles, colors and bounds as JSON\n"
    "  check FILE...                  whether each file has the model shape the game plays\n"
    "Models are glTF 2.0 (.glb or .gltf); outputs are .glb. Exit status 1 on any fault.\n";

// The result is always 1, so a pass can report a fault and end with the right status in one return
// statement.
int Fail(const std::string& line) {
  std::fprintf(stderr, "poptoy-author: %s\n", line.c_str());
  return 1;
}

class Session {
 public:
  // The loader's log line is taken from the log and returned as the error. With echo on, the same
  // fault could be shown a second time.
  Session() { world_.log().set_echo(false); }

  // The model's tree, or nullptr with `error` set to the loader's reason.
  engine::Object* load(const std::string& path, std::string& error) {
    return engine::load_model(world_, path, nullptr, error);
  }

  engine::World& world() { return world_; }

  // The end of a pass: objects removed during it go now.
  void end_pass() { world_.frame(0); }

  // The list is passed by address and must live until this returns. Colors hands over the list it
  // has just built; Rework passes null, having checked that the model already carries one. On
  // failure the writer's reason gets the output path in front.
  bool save(const engine::Object& root, const std::string& out, const std::vector<glm::vec4>* colors,
            std::string& error) {
    engine::SaveOptions options;
    options.colors = colors;
    options.generator = "Poptoy poptoy-author";
    if (!engine::save_model(root, fs::path(out), options, error)) {
      error = out + ": " + error;
      return false;
    }
    return true;
  }

 private:
  engine::World world_;
};

// Run before any model is loaded, so a wrong output name costs no work. The comparison is exact:
// "toy.GLB" is refused.
bool CheckOutput(const std::string& out, std::string& error) {
  if (fs::path(out).extension() != ".glb") {
    error = out + ": the output must be a .glb file";
    return false;
  }
  return true;
}

std::string ColorText(const glm::vec4& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g) #%s", c.r, c.g, c.b, c.a, RgbaHex(c).c_str());
  return buf;
}

// The holder of the bubble groups: the root, or its "Parent 0" where a file keeps that layout.
engine::Object* Groups(engine::Object& root) {
  // Rework takes the children of the object returned here as groups and their children as bubbles,
  // so both layouts go through the same code.
  if (engine::Object* p = root.find_child("Parent 0")) return p;
  return &root;
}

int Colors(const std::vector<std::string>& a) {
  if (a.size() != 2) return Fail("colors needs IN OUT");
  std::string error;
  if (!CheckOutput(a[1], error)) return Fail(error);
  Session s;
  engine::Object* root = s.load(a[0], error);
  if (!root) return Fail(error);
  // The pass sorts the bubbles of one container into groups; a model it already made has its
  // groups where the container would be, and sorting them again breaks it.
  if (std::vector<glm::vec4> colors; ColorsFromExtras(*root, colors)) {
    return Fail(a[0] + ": the model already has its color list and groups; nothing written");
  }
  const auto* base = root->get_component<engine::Renderer>();
  if (!base || !base->mesh) return Fail(a[0] + ": the root \"" + root->name() + "\" has no base mesh");
  if (base->material_count() == 0 || !HasOwnMaterials(*base))
    return Fail(a[0] + ": the base has no materials, so there are no colors");
  engine::Object* container = root->child(0);
  if (!container || container->child_count() == 0) {
    return Fail(a[0] + ": the root's first child holds no bubbles (there is no bubble container)");
  }

  auto& editor = s.world().create_object("EditorScript").add_component<EditorScript>();
  editor.shape = root;
  editor.ExtractColors();
  if (engine::Object* bubble = editor.unmatched.get()) {
    const std::string what = editor.unmatchedHasColor ? "has the color " + ColorText(editor.unmatchedColor) +
                                                            ", which matches no material slot"
                                                      : "has no material";
    return Fail(a[0] + ": bubble \"" + bubble->path() + "\" " + what + "; nothing written");
  }
  // The play scene wants the groups as the root's own children: the emptied container and the
  // "Parent 0" that gathered them make way.
  engine::Object* parent = root->find_child("Parent 0");
  while (parent->child_count() > 0) parent->child(0)->set_parent(root, true);
  s.world().destroy(container);
  s.world().destroy(parent);
  s.end_pass();
  const auto* list = root->get_component<ColorList>();
  if (!s.save(*root, a[1], &list->colors, error)) return Fail(error);
  std::printf("%s: %zu colors, %zu groups\n", a[1].c_str(), list->colors.size(), root->child_count());
  return 0;
}

// Selects the ReplaceBubble method to run and the wording of the template error.
enum class Pass { ReplaceBubbles, AddRings, ReplaceMesh };

int Rework(Pass pass, const std::vector<std::string>& a, const char* name, const char* what) {
  if (a.size() != 3) return Fail(std::string(name) + " needs IN " + what + " OUT");
  std::string error;
  if (!CheckOutput(a[2], error)) return Fail(error);
  Session s;
  engine::Object* root = s.load(a[0], error);
  if (!root) return Fail(error);
  engine::Object* piece = s.load(a[1], error);
  if (!piece) return Fail(error);
  const auto* r = piece->get_component<engine::Renderer>();
  if (!r || !r->mesh)
    return Fail(a[1] + ": the " + std::string(pass == Pass::AddRings ? "ring" : "bubble") + " template's root \"" +
                piece->name() + "\" has no mesh");
  std::vector<glm::vec4> colors;
  if (!ColorsFromExtras(*root, colors)) return Fail(a[0] + ": the model has no color list (run colors first)");
  engine::Object* groups = Groups(*root);
  size_t bubbles = 0;
  for (const auto& g : groups->children()) bubbles += g->child_count();
  if (bubbles == 0) return Fail(a[0] + ": there are no bubbles in groups (run colors first)");

  auto& rb = s.world().create_object("ReplaceBubble").add_component<ReplaceBubble>();
  rb.model = groups;
  if (pass == Pass::AddRings) {
    rb.newRing = piece;
    rb.AddRing();
  } else {
    rb.newBubble = piece;
    pass == Pass::ReplaceBubbles ? rb.OnButtonClick() : rb.replaceMesh();
  }
  s.end_pass();
  if (!s.save(*root, a[2], nullptr, error)) return Fail(error);
  std::printf("%s: %zu bubbles\n", a[2].c_str(), bubbles);
  return 0;
}

// A fault goes to standard error, so standard output carries JSON or nothing and can be piped on.
int Describe(const std::vector<std::string>& a) {
  if (a.size() != 1) return Fail("describe needs IN");
  Session s;
  std::string error;
  engine::Object* root = s.load(a[0], error);
  if (!root) return Fail(error);
  std::printf("%s\n", ToJson(DescribeModel(*root)).dump(2).c_str());
  return 0;
}

// One bad file does not stop the run: the rest are still checked, and the status stays 1 once set.
// Load errors are printed to standard output too, so that each file's result appears in one list.
int Check(const std::vector<std::string>& a) {
  if (a.empty()) return Fail("check needs at least one FILE");
  int status = 0;
  for (const std::string& file : a) {
    // A new session for each file keeps models from piling up in one world.
    Session s;
    std::string error;
    engine::Object* root = s.load(file, error);
    if (!root) {
      std::printf("%s\n", error.c_str());
      status = 1;
      continue;
    }
    const auto faults = CheckModelShape(*root);
    if (faults.empty()) std::printf("%s: ok\n", file.c_str());
    for (const auto& f : faults) std::printf("%s: %s\n", file.c_str(), f.c_str());
    if (!faults.empty()) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Running without a command is a fault, so the help goes to standard error with status 1. Asking
  // for help prints the same text to standard output with status 0.
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string cmd = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "colors") return Colors(rest);
  if (cmd == "replace-bubbles") return Rework(Pass::ReplaceBubbles, rest, "replace-bubbles", "BUBBLE");
  if (cmd == "add-rings") return Rework(Pass::AddRings, rest, "add-rings", "RING");
  if (cmd == "replace-mesh") return Rework(Pass::ReplaceMesh, rest, "replace-mesh", "BUBBLE");
  if (cmd == "describe") return Describe(rest);
  if (cmd == "check") return Check(rest);
  return Fail("unknown command \"" + cmd + "\" (see --help)");
}
