/*
 * Raises on_click for a click, unless the control or a group above it is not interactable.
 */
#include "platform/ui/button.h"

namespace engine {

void Button::click() {
  if (is_interactable()) on_click.raise();
}

}  // namespace engine
