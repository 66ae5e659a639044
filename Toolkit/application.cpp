// The process-wide application object.
#include "Toolkit/application.h"

namespace toolkit {

Application& App() {
  static Application application;
  return application;
}

}  // namespace toolkit
