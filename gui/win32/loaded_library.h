/*
 * Holds one module handle with a single owner: moving passes it on, and the last holder frees it.
 */
#pragma once

#include <windows.h>

namespace seedcraft {

// A DLL loaded for the program's run, freed when its owner goes.
class LoadedLibrary {
 public:
  LoadedLibrary() = default;
  // A failed load leaves the handle null, which operator bool reports.
  explicit LoadedLibrary(const wchar_t* name) : module_(LoadLibraryW(name)) {}
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  LoadedLibrary(LoadedLibrary&& other) noexcept : module_(other.module_) {
    // Emptied so that the library is not freed twice.
    other.module_ = nullptr;
  }
  LoadedLibrary& operator=(LoadedLibrary&& other) noexcept {
    // Moving onto itself would otherwise free the library and lose its handle.
    if (this != &other) {
      Free();
      module_ = other.module_;
      other.module_ = nullptr;
    }
    return *this;
  }
  ~LoadedLibrary() { Free(); }

  explicit operator bool() const { return module_ != nullptr; }

 private:
  void Free() {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
};

}  // namespace seedcraft
