// The serial line's shell: what the portable line set-up becomes in the DCB and COMMTIMEOUTS records
// handed to the driver, the way back from the driver's records, and the life of the port handle.
#include <windows.h>

#include <string>

#include "check.h"
#include "dtr_steps.h"
#include "fakes/scripted_serial_line.h"
#include "serial/line_setup.h"
#include "win32/serial_line_win32.h"

namespace {

// A driver's record with every field away from what the 16V set-up wants, so that a field the translation
// drops or mixes up shows.
DCB driverRecord() {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = FALSE;
    dcb.fParity = TRUE;
    dcb.fOutxCtsFlow = TRUE;
    dcb.fOutxDsrFlow = TRUE;
    dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    dcb.fDsrSensitivity = TRUE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = TRUE;
    dcb.fInX = TRUE;
    dcb.fErrorChar = TRUE;
    dcb.fNull = TRUE;
    dcb.fRtsControl = RTS_CONTROL_TOGGLE;
    dcb.fAbortOnError = TRUE;
    dcb.fDummy2 = 0x1A5A5;
    dcb.wReserved = 0x77;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    dcb.ByteSize = 7;
    dcb.Parity = EVENPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = '?';
    dcb.EofChar = 0x1A;
    dcb.EvtChar = '\n';
    dcb.wReserved1 = 0x99;
    return dcb;
}

// One field of the DCB and its mirror in LineSettings, read as a number.
struct Field {
    const char* name;
    DWORD (*ofDcb)(const DCB&);
    DWORD (*ofSettings)(const LineSettings&);
};

#define FIELD(f)                                                                                      \
    {                                                                                                 \
#f, [](const DCB& d) { return DWORD(d.f); }, [](const LineSettings& s) { return DWORD(s.f); } \
    }
const Field kMirroredFields[] = {
    FIELD(BaudRate),     FIELD(fBinary),       FIELD(fParity),         FIELD(fOutxCtsFlow),
    FIELD(fOutxDsrFlow), FIELD(fDtrControl),   FIELD(fDsrSensitivity), FIELD(fTXContinueOnXoff),
    FIELD(fOutX),        FIELD(fInX),          FIELD(fErrorChar),      FIELD(fNull),
    FIELD(fRtsControl),  FIELD(fAbortOnError), FIELD(XonLim),          FIELD(XoffLim),
    FIELD(ByteSize),     FIELD(Parity),        FIELD(StopBits),        FIELD(XonChar),
    FIELD(XoffChar),     FIELD(ErrorChar),     FIELD(EofChar),         FIELD(EvtChar),
};
#undef FIELD

// The fields LineSettings does not mirror, which must reach the driver as it reported them.
struct OwnField {
    const char* name;
    DWORD (*of)(const DCB&);
};
const OwnField kDriverOwnFields[] = {
    {"fDummy2", [](const DCB& d) { return DWORD(d.fDummy2); }},
    {"wReserved", [](const DCB& d) { return DWORD(d.wReserved); }},
    {"wReserved1", [](const DCB& d) { return DWORD(d.wReserved1); }},
};

// The DCB and COMMTIMEOUTS that the portable set-up hands the driver, through the shell's translations.
struct AppliedRecords {
    DCB dcb;
    COMMTIMEOUTS timeouts;
};

AppliedRecords setUpThroughTheShell(std::int32_t baud, const DCB& driverState,
                                    const COMMTIMEOUTS& driverTimeouts) {
    ScriptedSerialLine line;
    line.driverSettings = lineSettingsOf(driverState);
    line.driverTimeouts = portTimeoutsOf(driverTimeouts);
    std::string message;
    line.open("\\\\.\\COM1", message);
    LineSettings settings;
    PortTimeouts timeouts;
    setUpLine(line, baud, settings, timeouts);
    CHECK_EQ(line.appliedSettings.size(), 1u);
    CHECK_EQ(line.appliedTimeouts.size(), 1u);
    return {dcbFor(line.appliedSettings.back(), driverState), commTimeoutsOf(line.appliedTimeouts.back())};
}

}  // namespace

SHELL_TEST(DcbTranslation, TheDriverGetsThe16vLineAndKeepsTheRest) {
    const DCB driver = driverRecord();
    const DCB applied = setUpThroughTheShell(7680, driver, COMMTIMEOUTS{}).dcb;
    struct Expected {
        const char* field;
        DWORD value;
    };
    // What the 16V protocol needs, in the driver's own terms.
    const Expected kSetUp[] = {
        {"BaudRate", 7680},
        {"fBinary", TRUE},
        {"fParity", FALSE},
        {"fOutxCtsFlow", FALSE},
        {"fOutxDsrFlow", FALSE},
        {"fDtrControl", DTR_CONTROL_DISABLE},
        {"fDsrSensitivity", FALSE},
        {"fTXContinueOnXoff", TRUE},
        {"fOutX", FALSE},
        {"fInX", FALSE},
        {"fErrorChar", FALSE},
        {"fNull", FALSE},
        {"fRtsControl", RTS_CONTROL_DISABLE},
        {"fAbortOnError", FALSE},
        {"ByteSize", 8},
        {"Parity", NOPARITY},
        {"StopBits", ONESTOPBIT},
    };
    CHECK_EQ(applied.DCBlength, DWORD(sizeof(DCB)));
    for (const Field& field : kMirroredFields) {
        DWORD expected = field.ofDcb(driver);  // a field the set-up leaves alone stays as the driver had it
        for (const Expected& set : kSetUp) {
            if (std::string(set.field) == field.name) expected = set.value;
        }
        CHECK_EQ_IN(field.name, field.ofDcb(applied), expected);
    }
    for (const OwnField& field : kDriverOwnFields) {
        CHECK_EQ_IN(field.name, field.of(applied), field.of(driver));
    }
}

SHELL_TEST(DcbTranslation, EveryFieldTheDriverReportsComesBackUnchanged) {
    const DCB driver = driverRecord();
    const LineSettings read = lineSettingsOf(driver);
    const DCB written = dcbFor(read, DCB{});
    for (const Field& field : kMirroredFields) {
        CHECK_EQ_IN(field.name, field.ofSettings(read), field.ofDcb(driver));
        CHECK_EQ_IN(field.name, field.ofDcb(written), field.ofDcb(driver));
    }
}

SHELL_TEST(DcbTranslation, TheSlowAndTheBlockRatesReachTheDriverAsTheyAre) {
    for (const DWORD baud : {DWORD(5), DWORD(4800), DWORD(7680)}) {
        LineSettings settings = lineSettingsOf(driverRecord());
        settings.BaudRate = baud;
        CHECK_EQ(dcbFor(settings, driverRecord()).BaudRate, baud);
    }
}

SHELL_TEST(CommTimeoutsTranslation, EachFieldKeepsItsPlaceBothWays) {
    const COMMTIMEOUTS driver{11, 22, 33, 44, 55};
    const PortTimeouts read = portTimeoutsOf(driver);
    CHECK_EQ(read.ReadIntervalTimeout, 11u);
    CHECK_EQ(read.ReadTotalTimeoutMultiplier, 22u);
    CHECK_EQ(read.ReadTotalTimeoutConstant, 33u);
    CHECK_EQ(read.WriteTotalTimeoutMultiplier, 44u);
    CHECK_EQ(read.WriteTotalTimeoutConstant, 55u);
    const COMMTIMEOUTS written = commTimeoutsOf(read);
    CHECK_EQ(written.ReadIntervalTimeout, 11u);
    CHECK_EQ(written.ReadTotalTimeoutMultiplier, 22u);
    CHECK_EQ(written.ReadTotalTimeoutConstant, 33u);
    CHECK_EQ(written.WriteTotalTimeoutMultiplier, 44u);
    CHECK_EQ(written.WriteTotalTimeoutConstant, 55u);
}

SHELL_TEST(CommTimeoutsTranslation, TheDriverGetsTheReadBoundAndKeepsItsOtherTimeouts) {
    const COMMTIMEOUTS applied =
        setUpThroughTheShell(7680, driverRecord(), COMMTIMEOUTS{7, 8, 9, 10, 12}).timeouts;
    CHECK_EQ(applied.ReadIntervalTimeout, 7u);
    CHECK_EQ(applied.ReadTotalTimeoutMultiplier, 8u);
    CHECK_EQ(applied.ReadTotalTimeoutConstant, 500u);
    CHECK_EQ(applied.WriteTotalTimeoutMultiplier, 10u);
    CHECK_EQ(applied.WriteTotalTimeoutConstant, 12u);
}

SHELL_TEST(DtrTranslation, RaiseAndLowerAreSetdtrAndClrdtr) {
    CHECK_EQ(dtrFunction(true), DWORD(SETDTR));
    CHECK_EQ(dtrFunction(false), DWORD(CLRDTR));
}

namespace {

// Windows' own serial driver as far as DTR goes: SetCommState sets DTR from fDtrControl only when that
// differs from the mode in force (Wine sets it on every call, so this is where the rule is pinned);
// EscapeCommFunction's SETDTR and CLRDTR set it at any time.
struct WindowsDtr {
    DWORD mode;
    bool raised = true;

    void setCommState(const DCB& dcb) {
        if (dcb.fDtrControl != mode && dcb.fDtrControl != DTR_CONTROL_HANDSHAKE)
            raised = dcb.fDtrControl == DTR_CONTROL_ENABLE;
        mode = dcb.fDtrControl;
    }
    void escapeCommFunction(DWORD function) {
        if (function == SETDTR) raised = true;
        if (function == CLRDTR) raised = false;
    }
};

}  // namespace

SHELL_TEST(DtrTranslation, DtrThroughTheProgramsCallsIsAsWindowsKeepsIt) {
    for (const DtrSequence& sequence : dtrSequences()) {
        LineSettings settings = lineSettingsOf(driverRecord());
        WindowsDtr driver{sequence.modeAtOpen};
        for (const DtrStep& step : sequence.steps) {
            switch (step.call) {
                case DtrCall::SetCommState:
                    settings.fDtrControl = step.mode;
                    driver.setCommState(dcbFor(settings, driverRecord()));
                    break;
                case DtrCall::Raise:
                    driver.escapeCommFunction(dtrFunction(true));
                    break;
                case DtrCall::Lower:
                    driver.escapeCommFunction(dtrFunction(false));
                    break;
            }
            CHECK_EQ_IN(std::string(sequence.name) + ": " + step.what, driver.raised, step.raisedAfter);
        }
    }
}

namespace {

// A fresh file in the temporary directory, removed at the end of the test.
struct TempFile {
    char path[MAX_PATH] = {};
    TempFile() {
        char dir[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, dir);
        GetTempFileNameA(dir, "sht", 0, path);
    }
    ~TempFile() { DeleteFileA(path); }
    DWORD size() const {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        return GetFileAttributesExA(path, GetFileExInfoStandard, &data) ? data.nFileSizeLow : DWORD(-1);
    }
};

}  // namespace

SHELL_TEST(SerialLineHandle, AClosedLineNoLongerReachesAFileOpenedAfterIt) {
    TempFile port;
    TempFile other;
    Win32SerialLine line;
    std::string message;
    CHECK(line.open(port.path, message));
    line.close();
    // The system hands out the freed handle value again: the next file opened usually gets it.
    HANDLE successor = CreateFileA(other.path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(successor != INVALID_HANDLE_VALUE);
    const std::uint8_t byte = 0x42;
    std::uint32_t written = 99;
    const bool wrote = line.write(&byte, 1, written);
    std::uint8_t in = 0;
    std::uint32_t received = 99;
    const bool readOk = line.read(&in, 1, received);
    line.close();  // must not close the successor either
    const bool successorOpen = GetFileType(successor) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
    CloseHandle(successor);
    CHECK(!wrote);
    CHECK_EQ(written, 0u);
    CHECK(!readOk);
    CHECK_EQ(received, 0u);
    CHECK_EQ(other.size(), DWORD(0));
    CHECK(successorOpen);
}

SHELL_TEST(SerialLineHandle, EveryCallFailsAtOnceBeforeAnyOpen) {
    Win32SerialLine line;
    LineSettings settings;
    PortTimeouts timeouts;
    std::uint8_t byte = 0;
    std::uint32_t count = 99;
    CHECK(!line.getCommState(settings));
    CHECK(!line.setCommState(settings));
    CHECK(!line.getCommTimeouts(timeouts));
    CHECK(!line.setCommTimeouts(timeouts));
    CHECK(!line.setupComm(64, 64));
    CHECK(!line.raiseDtr());
    CHECK(!line.lowerDtr());
    CHECK(!line.setCommBreak());
    CHECK(!line.clearCommBreak());
    CHECK(!line.purgeReceive());
    CHECK(!line.write(&byte, 1, count));
    CHECK_EQ(count, 0u);
    count = 99;
    CHECK(!line.read(&byte, 1, count));
    CHECK_EQ(count, 0u);
    line.close();  // harmless with nothing open
}
