// What Explorer hands a verb's drop target: a data object with the chosen
// files, dragged onto and dropped on the target's object.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <string>
#include <vector>

namespace tobrisk::gui_driver {

// COM's interfaces have no virtual destructor; the object below lives on
// the stack and is never deleted through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A data object as Explorer's: the list of the chosen files (CF_HDROP,
// names in UTF-16) in the order given, and nothing else.
class FileList final : public IDataObject {
 public:
  explicit FileList(const std::vector<std::string>& paths);
  explicit FileList(std::vector<std::wstring> paths);
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  // On the driver's stack: counted, never deleted.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references_); }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

  // How many times the list was handed out (by GetData).
  int handed_out() const { return handed_out_; }

 private:
  std::vector<std::wstring> paths_;
  LONG references_ = 1;
  int handed_out_ = 0;
};

#pragma GCC diagnostic pop

// What Explorer does for a verb whose DropTarget is the class `clsid`:
// creates its object in a local server, and drags and drops the chosen
// files, given in an order other than their names', onto it. The effects
// that DragEnter and Drop answered go to `entered` and `dropped`.
HRESULT DropOnTarget(const CLSID& clsid, FileList& files, DWORD* entered, DWORD* dropped);

}  // namespace tobrisk::gui_driver
