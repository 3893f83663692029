#include "modelgen/shapes.h"

namespace modelgen {

void add_cartoon_shapes(ShapeTable& t) { (void)t; }

}  // namespace modelgen
