/*
 * Plays the source side of a drag against a drop target made through COM, which the calling thread
 * must have initialised. DropOnTarget hands the FileList to DragEnter and Drop; a target that
 * wants the names calls back into QueryGetData and GetData, and handed_out_ counts the lists
 * given.
 */
#include "tests/gui/win32/explorer_drop.h"

#include <shlobj.h>

#include <cstring>
#include <utility>

#include "tests/support/win32/wide_names.h"

namespace tobrisk::gui_driver {

using ::tobrisk::test_support::Widened;

FileList::FileList(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) paths_.push_back(Widened(path));
}

FileList::FileList(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}

HRESULT STDMETHODCALLTYPE FileList::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE FileList::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (format == nullptr || medium == nullptr) return E_INVALIDARG;
  const HRESULT offered = QueryGetData(format);
  if (offered != S_OK) return offered;
  // Each name ends with a zero and one more zero ends the list: "a" and "bc" make 6 wide
  // characters, 12 bytes after the 20 of DROPFILES.
  std::wstring names;
  for (const std::wstring& path : paths_) {
    names += path;
    names += L'\0';
  }
  names += L'\0';
  const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (memory == nullptr) return E_OUTOFMEMORY;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  // Null makes the receiver the owner, who frees the block with ReleaseStgMedium; hence a new
  // block per call.
  medium->pUnkForRelease = nullptr;
  ++handed_out_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE FileList::QueryGetData(FORMATETC* format) {
  if (format == nullptr) return E_INVALIDARG;
  // tymed is a bit mask, so a request that allows other media besides HGLOBAL is accepted.
  if (format->cfFormat != CF_HDROP || format->dwAspect != DVASPECT_CONTENT ||
      (format->tymed & TYMED_HGLOBAL) == 0) {
    return DV_E_FORMATETC;
  }
  return S_OK;
}

HRESULT DropOnTarget(const CLSID& clsid, FileList& files, DWORD* entered, DWORD* dropped) {
  IDropTarget* target = nullptr;
  HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDropTarget,
                                    reinterpret_cast<void**>(&target));
  if (FAILED(result)) return result;
  // Effects go in as what the source allows and come back as the target's choice. If DragEnter
  // fails, `dropped` keeps all three bits.
  const POINTL point = {0, 0};
  *entered = *dropped = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  result = target->DragEnter(&files, MK_LBUTTON, point, entered);
  if (SUCCEEDED(result)) result = target->Drop(&files, 0, point, dropped);
  target->Release();
  return result;
}

}  // namespace tobrisk::gui_driver
