#include "modelgen/shapes.h"

namespace modelgen {

void add_object_shapes(ShapeTable& t) { (void)t; }

}  // namespace modelgen
