#include "modelgen/shapes.h"

namespace modelgen {

void add_keyring_shapes(ShapeTable& t) { (void)t; }

}  // namespace modelgen
