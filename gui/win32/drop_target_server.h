// The window as the program behind Explorer's verbs "Recover WAV with
// Tobrisk" and "Recover WAVs with Tobrisk": a COM local server for one
// class, whose objects are drop targets. Explorer invokes such a verb by
// creating the class's object and dropping the whole selection on it,
// in its own order, so that several chosen items reach one window.
//
// The installer registers the class under
// HKLM\Software\Classes\CLSID\<kDropTargetClsid>\LocalServer32 with the
// command line `"...\Tobrisk GUI.exe" /TobriskDropTarget`; COM starts that
// command with "-Embedding" (or "/Embedding") added.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tobrisk {

class Win32FormView;

// The class's identifier, as the registry writes it.
extern const wchar_t kDropTargetClsid[];

// Whether the arguments after the program's name are exactly those of a
// start by COM: the registration's marker, then COM's flag. Any other
// arguments are files, as on every other start: no file's name is ever
// taken for a flag.
bool IsDropTargetServerStart(const std::vector<std::string>& arguments);

// Registers the class object for the lifetime of the window. A single
// use registration: COM hands it to one client only and starts a new
// window for the next invocation of a verb, as a command line does; a
// verb never lands in a window that the user is already working with, or
// in the middle of its run, where the drop would be refused.
class DropTargetServer {
 public:
  explicit DropTargetServer(Win32FormView& view);
  // Revokes the class object and ends COM on this thread.
  ~DropTargetServer();
  DropTargetServer(const DropTargetServer&) = delete;
  DropTargetServer& operator=(const DropTargetServer&) = delete;

  // Enters a single-threaded apartment, whose calls the window's message
  // loop dispatches, and makes the class object available. False when
  // COM refused either.
  bool Start();

 private:
  class Factory;
  std::unique_ptr<Factory> factory_;
  bool initialized_ = false;
  DWORD cookie_ = 0;
  bool registered_ = false;
};

}  // namespace tobrisk
