#pragma once

class QApplication;

namespace seedcraft::testing {

// The one QApplication of a window test binary, created on first use with the programs' font.
QApplication& TestApplication();

}  // namespace seedcraft::testing
