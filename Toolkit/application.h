// The application object: process-wide facts about the program that the toolkit serves,
// set once by the program at start-up.
#pragma once

#include <string>

namespace toolkit {

class Application {
 public:
  const std::string& ProductName() const { return productName_; }
  void SetProductName(std::string name) { productName_ = std::move(name); }

 private:
  std::string productName_;
};

// The one application object of the process.
Application& App();

}  // namespace toolkit
