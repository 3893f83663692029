#include "modelgen/shapes.h"

namespace modelgen {

void add_bold_shapes(ShapeTable& t) { (void)t; }

}  // namespace modelgen
