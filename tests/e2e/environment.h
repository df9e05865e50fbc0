#pragma once
// An environment variable set for the programs a test starts while it lives; the variable's
// earlier value (or its absence) comes back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace e2e {

class ScopedVariable {
 public:
  ScopedVariable(const std::string& name, const std::string& value) : name_(name) {
    if (const char* earlier = std::getenv(name.c_str())) earlier_ = earlier;
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (earlier_) {
      setenv(name_.c_str(), earlier_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

}  // namespace e2e
