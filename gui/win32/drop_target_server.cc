#include "gui/win32/drop_target_server.h"

#include <ole2.h>
#include <shellapi.h>

#include <new>

#include "gui/win32/win32_form_view.h"

// COM's interfaces have no virtual destructor: an object is deleted by its
// own Release, never through an interface.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace tobrisk {

const wchar_t kDropTargetClsid[] = L"" TOBRISK_DROP_TARGET_CLSID;

namespace {

// The marker of the registered command line, and the flags that COM adds.
constexpr char kMarker[] = "/TobriskDropTarget";
constexpr char kDashFlag[] = "-Embedding";
constexpr char kSlashFlag[] = "/Embedding";

// The list of files of a drop: what Explorer's data object holds.
FORMATETC FileListFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// One drop target, created by the class object for each client that asks.
// Its count of references alone decides its lifetime.
class DropTarget final : public IDropTarget {
 public:
  explicit DropTarget(Win32FormView& view) : view_(view) {}
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // The files are only read, never moved: a drop offering files is a copy.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    FORMATETC format = FileListFormat();
    offers_files_ = data != nullptr && data->QueryGetData(&format) == S_OK;
    *effect = offers_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = offers_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    offers_files_ = false;
    return S_OK;
  }
  // The files go where a drop onto the window goes, and are refused as it
  // is (during a run, say); the run starts from the message loop, after
  // this call has returned to Explorer.
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    offers_files_ = false;
    if (data == nullptr) return E_INVALIDARG;
    FORMATETC format = FileListFormat();
    STGMEDIUM medium = {};
    if (data->GetData(&format, &medium) != S_OK) return S_OK;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr &&
        view_.TakeDrop(static_cast<HDROP>(medium.hGlobal))) {
      *effect = DROPEFFECT_COPY;
    }
    ReleaseStgMedium(&medium);
    return S_OK;
  }

 private:
  ~DropTarget() = default;

  Win32FormView& view_;
  LONG references_ = 1;
  bool offers_files_ = false;
};

}  // namespace

// The class object. COM holds it from its registration to its revocation
// (and a client's reference until COM ends on this thread); it lives as
// long as the server, so its count of references only answers COM.
class DropTargetServer::Factory final : public IClassFactory {
 public:
  explicit Factory(Win32FormView& view) : view_(view) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    return static_cast<ULONG>(InterlockedDecrement(&references_));
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* target = new (std::nothrow) DropTarget(view_);
    if (target == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = target->QueryInterface(iid, object);
    target->Release();
    return result;
  }
  // The program is the user's window: it ends when the window is closed,
  // whatever the locks, so there is nothing to count.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  Win32FormView& view_;
  LONG references_ = 1;
};

bool IsDropTargetServerStart(const std::vector<std::string>& arguments) {
  return arguments.size() == 2 && arguments[0] == kMarker &&
         (arguments[1] == kDashFlag || arguments[1] == kSlashFlag);
}

DropTargetServer::DropTargetServer(Win32FormView& view)
    : factory_(new (std::nothrow) Factory(view)) {}

DropTargetServer::~DropTargetServer() {
  if (registered_) CoRevokeClassObject(cookie_);
  // Disconnects whatever a client still holds; the objects then go.
  if (initialized_) CoUninitialize();
}

bool DropTargetServer::Start() {
  if (factory_ == nullptr) return false;
  initialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  CLSID clsid;
  if (!initialized_ || CLSIDFromString(kDropTargetClsid, &clsid) != NOERROR) return false;
  registered_ = CoRegisterClassObject(clsid, factory_.get(), CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                      &cookie_) == S_OK;
  return registered_;
}

}  // namespace tobrisk
