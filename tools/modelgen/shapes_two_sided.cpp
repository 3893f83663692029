#include "modelgen/shapes.h"

namespace modelgen {

void add_two_sided_shapes(ShapeTable& t) { (void)t; }

}  // namespace modelgen
