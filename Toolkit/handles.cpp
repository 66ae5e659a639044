// The live count of GDI objects owned by the toolkit's wrappers.
#include "Toolkit/handles.h"

#include <atomic>

namespace toolkit {
namespace {
std::atomic<int> liveGdiObjects{0};
}  // namespace

int LiveGdiObjectCount() {
  return liveGdiObjects.load();
}

namespace detail {
void AddLiveGdiObjects(int delta) {
  liveGdiObjects.fetch_add(delta);
}
}  // namespace detail

}  // namespace toolkit
