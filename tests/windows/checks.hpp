#pragma once

#include <cstdio>
#include <string>

// The Windows test programs have no test framework: each check that fails prints what
// was expected, and the program ends non-zero when any did.
class Checks {
  public:
    bool expect(bool ok, const std::string& what) {
        ++(ok ? passed_ : failed_);
        if (!ok) std::printf("FAILED: %s\n", what.c_str());
        return ok;
    }

    int finish() const {
        std::printf("%d passed, %d failed\n", passed_, failed_);
        std::fflush(stdout);
        return failed_ == 0 ? 0 : 1;
    }

  private:
    int passed_ = 0;
    int failed_ = 0;
};
