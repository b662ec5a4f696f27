// TQKXDRV.DLL: the sample driver's driver and configuration file. The spooler needs a real module
// to register the driver, and asks its configuration file for a printer's default device settings
// when the printer is added. The kit's printers never print, so the entry points of a print job
// decline cleanly instead of doing half a job.
#include <windows.h>

#include <cwchar>

namespace {

// The defaults of every kit printer: one copy of A4 in portrait.
void FillDefaults(const wchar_t* deviceName, DEVMODEW& settings) {
  ZeroMemory(&settings, sizeof settings);
  if (deviceName != nullptr) {
    wcsncpy(settings.dmDeviceName, deviceName, CCHDEVICENAME - 1);
  }
  settings.dmSpecVersion = DM_SPECVERSION;
  settings.dmDriverVersion = 0x0300;
  settings.dmSize = sizeof settings;
  settings.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY;
  settings.dmOrientation = DMORIENT_PORTRAIT;
  settings.dmPaperSize = DMPAPER_A4;
  settings.dmCopies = 1;
  settings.dmPrintQuality = 600;
}

// The fields of `input` that the kit's printers understand, taken over into `settings`.
void MergeInput(const DEVMODEW& input, DEVMODEW& settings) {
  if ((input.dmFields & DM_ORIENTATION) != 0) {
    settings.dmOrientation = input.dmOrientation;
  }
  if ((input.dmFields & DM_PAPERSIZE) != 0) {
    settings.dmPaperSize = input.dmPaperSize;
  }
  if ((input.dmFields & DM_COPIES) != 0) {
    settings.dmCopies = input.dmCopies;
  }
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) {
  return TRUE;
}

// What the spooler hands the configuration file when it asks for device settings without a
// property sheet (the documented header of that request).
struct DocumentPropertyHeader {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  wchar_t* pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;
  DWORD fMode;
};

// Device settings: mode 0 (or no output) asks for their size; DM_OUT_BUFFER asks for the settings,
// the defaults with DM_IN_BUFFER's fields merged in. There is no property sheet to show.
__declspec(dllexport) LONG WINAPI DrvDocumentPropertySheets(void* sheetInfo, LPARAM parameter) {
  auto* header = reinterpret_cast<DocumentPropertyHeader*>(parameter);
  if (sheetInfo != nullptr || header == nullptr ||
      header->cbSize < sizeof(DocumentPropertyHeader)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
  }
  if (header->fMode == 0 || header->pdmOut == nullptr) {
    header->cbOut = sizeof(DEVMODEW);
    return sizeof(DEVMODEW);
  }
  if ((header->fMode & DM_OUT_BUFFER) != 0) {
    DEVMODEW settings;
    FillDefaults(header->pszPrinterName, settings);
    if ((header->fMode & DM_IN_BUFFER) != 0 && header->pdmIn != nullptr) {
      MergeInput(*header->pdmIn, settings);
    }
    *header->pdmOut = settings;
  }
  return 1;  // CPSUI_OK
}

// Device capabilities: none are reported.
__declspec(dllexport) DWORD WINAPI
    DrvDeviceCapabilities(HANDLE /*printer*/, const wchar_t* /*deviceName*/, WORD /*which*/,
                          void* /*output*/, const DEVMODEW* /*settings*/) {
  return static_cast<DWORD>(-1);
}

// Rendering: no graphics driver is offered, so a device context for a kit printer cannot be made.
__declspec(dllexport) BOOL WINAPI
    DrvEnableDriver(ULONG /*engineVersion*/, ULONG /*size*/, void* /*driverData*/) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

__declspec(dllexport) void WINAPI DrvDisableDriver() {}

// The spooler asks whether a job's settings suit this driver: any settings do.
__declspec(dllexport) BOOL WINAPI DevQueryPrintEx(void* /*info*/) {
  return TRUE;
}

}  // extern "C"
