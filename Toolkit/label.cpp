// Label creation.
#include "Toolkit/label.h"

namespace toolkit {

Result<Label*> NewLabel(Container& parent) {
  // SS_NOPREFIX: an ampersand in a text is shown, not taken for a mnemonic.
  return MakeWidget<Label>(parent, L"STATIC", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0);
}

}  // namespace toolkit
