// The matching machine that runs a program over a text. It is cached per
// Regexp (get/put) so that repeated matches reuse its storage.
#pragma once

namespace regexp {
class Regexp;
}

namespace regexp::detail {

struct Prog;

class Machine {
 public:
  explicit Machine(const Regexp& re);

  const Regexp* re;
  const Prog* p;
};

}  // namespace regexp::detail
