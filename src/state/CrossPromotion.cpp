/*
 * Appends the cross-promotion identifiers to the shared list without clearing it, so repeated
 * calls accumulate duplicates.
 */
#include "state/CrossPromotion.h"

#include "state/GlobalValues.h"

namespace CrossPromotion {

void adsInitlization() {
  if (!GlobalValues::appUrls) GlobalValues::appUrls.emplace();
  for (std::string_view app : kStudioApps) GlobalValues::appUrls->emplace_back(app);
}

}  // namespace CrossPromotion
