#pragma once

namespace seedcraft {

// Lets screen readers read and edit every LineStoreBox, as they read Qt's own text boxes, through
// Qt's text interfaces. Installing it more than once installs it once.
void InstallLineStoreAccessible();

}  // namespace seedcraft
