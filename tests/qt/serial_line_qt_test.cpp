// The Qt serial line against a pseudo-terminal whose master the test plays: the custom bit rates, the read
// time-outs, purging, writing, and the open failures.
#include "qt/serial_line_qt.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_sysfs.h"
#include "pty_settings.h"

namespace {

// Well above any scheduling delay, well below what a test may take.
constexpr std::uint32_t kShortTimeoutMs = 300;
constexpr qint64 kNoLongerThanMs = 5000;
// The software flow control characters, stop and go on.
constexpr int kXoff = 0x13;
constexpr int kXon = 0x11;
// Well beyond the line's receive buffer.
constexpr std::size_t kFloodBytes = 64 * 1024;

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(std::uint8_t(v));
    return out;
}

}  // namespace

class SerialLineQtTest : public QObject {
    Q_OBJECT

  private:
    int master_ = -1;
    std::string slavePath_;
    QtSerialLine line_;

    void openLine(std::uint32_t readTimeoutMs) {
        std::string message;
        QVERIFY2(line_.open(slavePath_.c_str(), message), message.c_str());
        PortTimeouts timeouts;
        QVERIFY(line_.getCommTimeouts(timeouts));
        timeouts.ReadTotalTimeoutConstant = readTimeoutMs;
        QVERIFY(line_.setCommTimeouts(timeouts));
    }

    void peerWrites(const std::vector<std::uint8_t>& data) {
        QCOMPARE(::write(master_, data.data(), data.size()), ssize_t(data.size()));
    }

    // What arrives at the master within `waitMs`.
    std::vector<std::uint8_t> peerReads(std::size_t count, int waitMs = 2000) {
        std::vector<std::uint8_t> got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count && clock.elapsed() < waitMs) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, int(waitMs - clock.elapsed())) <= 0) break;
            std::uint8_t byte = 0;
            if (::read(master_, &byte, 1) == 1) got.push_back(byte);
        }
        return got;
    }

  private slots:
    void init() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master_ >= 0);
        QVERIFY(::grantpt(master_) == 0 && ::unlockpt(master_) == 0);
        slavePath_ = ::ptsname(master_);
    }

    void cleanup() {
        line_.close();
        if (master_ >= 0) ::close(master_);
    }

    void customRatesReachTheDevice() {
        openLine(kShortTimeoutMs);
        for (std::uint32_t rate : {7680u, 5u, 4800u}) {
            LineSettings settings;
            QVERIFY(line_.getCommState(settings));
            settings.BaudRate = rate;
            QVERIFY(line_.setCommState(settings));
            QCOMPARE(ptySettings(master_).speed, unsigned(rate));
            QVERIFY(line_.getCommState(settings));
            QCOMPARE(settings.BaudRate, rate);
        }
    }

    // The pseudo-terminal as a USB serial adapter, by a sysfs tree of the test's own: 5 baud is refused
    // before it reaches the device, which keeps its rate, so that the address byte goes by break; the rates
    // a chip makes go through.
    void aUsbAdapterIsNeverAskedForFiveBaud() {
        FakeSysfs sysfs;
        sysfs.addTty(slavePath_.substr(slavePath_.rfind('/') + 1), "devices/usb1/1-1/1-1:1.0/ttyUSB0",
                     "usb-serial", "ftdi_sio");
        QtSerialLine usbLine(sysfs.root().string());
        std::string message;
        QVERIFY2(usbLine.open(slavePath_.c_str(), message), message.c_str());
        LineSettings settings;
        QVERIFY(usbLine.getCommState(settings));
        settings.BaudRate = 4800;
        QVERIFY(usbLine.setCommState(settings));
        settings.BaudRate = 5;
        QVERIFY(!usbLine.setCommState(settings));
        QCOMPARE(ptySettings(master_).speed, 4800u);
        QVERIFY(usbLine.getCommState(settings));
        QCOMPARE(settings.BaudRate, 4800u);
        settings.BaudRate = 7680;
        QVERIFY(usbLine.setCommState(settings));
        QCOMPARE(ptySettings(master_).speed, 7680u);
    }

    // A pseudo-terminal always keeps 8 data bits and no parity, so only these two can show here.
    void stopBitsAndFlowControlAreApplied() {
        openLine(kShortTimeoutMs);
        LineSettings settings;
        QVERIFY(line_.getCommState(settings));
        QCOMPARE(int(settings.ByteSize), 8);
        QCOMPARE(int(settings.Parity), 0);
        QVERIFY(!ptySettings(master_).twoStopBits && !ptySettings(master_).softwareFlowControl);
        settings.StopBits = 2;  // two
        settings.fOutX = true;
        settings.fInX = true;
        QVERIFY(line_.setCommState(settings));
        QVERIFY(ptySettings(master_).twoStopBits);
        QVERIFY(ptySettings(master_).softwareFlowControl);
        QVERIFY(line_.getCommState(settings));
        QCOMPARE(int(settings.StopBits), 2);
    }

    void aRefusedModemLineLeavesTheLineWorking() {
        openLine(kShortTimeoutMs);
        LineSettings settings;
        QVERIFY(line_.getCommState(settings));
        settings.BaudRate = 7680;
        settings.fDtrControl = 1;  // raise DTR: a pseudo-terminal has no such line
        QVERIFY(line_.setCommState(settings));
        QCOMPARE(ptySettings(master_).speed, 7680u);
        std::uint32_t written = 0;
        QVERIFY(line_.write(bytes({0x33}).data(), 1, written));
        QCOMPARE(written, 1u);
        QCOMPARE(peerReads(1), bytes({0x33}));
        peerWrites(bytes({0x55}));
        std::uint8_t got = 0;
        std::uint32_t received = 0;
        QVERIFY(line_.read(&got, 1, received));
        QCOMPARE(received, 1u);
        QCOMPARE(int(got), 0x55);
    }

    // A pseudo-terminal refuses anything but 8 data bits: the whole record is refused and the rate set
    // before it stays.
    void aRefusedSettingLeavesThePortAsItWas() {
        openLine(kShortTimeoutMs);
        LineSettings settings;
        QVERIFY(line_.getCommState(settings));
        settings.BaudRate = 7680;
        QVERIFY(line_.setCommState(settings));
        LineSettings refused = settings;
        refused.BaudRate = 4800;
        refused.ByteSize = 7;
        QVERIFY(!line_.setCommState(refused));
        QCOMPARE(ptySettings(master_).speed, 7680u);
        QVERIFY(line_.getCommState(settings));
        QCOMPARE(settings.BaudRate, 7680u);
        QCOMPARE(int(settings.ByteSize), 8);
    }

    // The 5-baud address byte by hand: break on and off, and the line writes on afterwards.
    void breakGoesOnAndOff() {
        openLine(kShortTimeoutMs);
        QVERIFY(line_.setCommBreak());
        QVERIFY(line_.clearCommBreak());
        std::uint32_t written = 0;
        QVERIFY(line_.write(bytes({0x10}).data(), 1, written));
        QCOMPARE(peerReads(1), bytes({0x10}));
    }

    void dtrIsRefusedByAPseudoTerminalAndTheLineGoesOn() {
        openLine(kShortTimeoutMs);
        QVERIFY(!line_.raiseDtr());
        QVERIFY(!line_.lowerDtr());
        QVERIFY(line_.setupComm(64, 64));
        std::uint32_t written = 0;
        QVERIFY(line_.write(bytes({0x33}).data(), 1, written));
        QCOMPARE(peerReads(1), bytes({0x33}));
    }

    void readWaitsOutItsTimeOut() {
        openLine(kShortTimeoutMs);
        std::uint8_t got[2] = {};
        std::uint32_t received = 99;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(line_.read(got, 2, received));
        const qint64 waited = clock.elapsed();
        QCOMPARE(received, 0u);
        QVERIFY2(waited >= qint64(kShortTimeoutMs) - 5, qPrintable(QString::number(waited)));
        // The line's own clock saw the same wait.
        const std::uint64_t before = line_.monotonicMs();
        QVERIFY(line_.read(got, 2, received));
        QVERIFY(line_.monotonicMs() - before >= kShortTimeoutMs - 5);
        QVERIFY2(waited < kNoLongerThanMs, qPrintable(QString::number(waited)));
    }

    void readTakesBytesThatComeWhileItWaits() {
        openLine(2000);
        std::thread peer([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            peerWrites(bytes({0x01}));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            peerWrites(bytes({0x02, 0x03}));
        });
        std::uint8_t got[3] = {};
        std::uint32_t received = 0;
        const bool ok = line_.read(got, 3, received);
        peer.join();
        QVERIFY(ok);
        QCOMPARE(received, 3u);
        QCOMPARE(std::vector<std::uint8_t>(got, got + 3), bytes({0x01, 0x02, 0x03}));
    }

    void aShortAnswerComesBackAfterTheTimeOut() {
        openLine(kShortTimeoutMs);
        peerWrites(bytes({0x7E}));
        std::uint8_t got[2] = {};
        std::uint32_t received = 0;
        QVERIFY(line_.read(got, 2, received));
        QCOMPARE(received, 1u);
        QCOMPARE(int(got[0]), 0x7E);
    }

    void aZeroTimeOutReturnsWhatHasArrived() {
        openLine(0);
        peerWrites(bytes({0x10, 0x20}));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::uint8_t got[5] = {};
        std::uint32_t received = 0;
        QVERIFY(line_.read(got, 5, received));
        QCOMPARE(received, 2u);
        QCOMPARE(std::vector<std::uint8_t>(got, got + 2), bytes({0x10, 0x20}));
        QVERIFY(line_.read(got, 5, received));
        QCOMPARE(received, 0u);
    }

    void purgeDropsWhatWaits() {
        openLine(kShortTimeoutMs);
        peerWrites(bytes({0xAA, 0xBB}));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QVERIFY(line_.purgeReceive());
        peerWrites(bytes({0xCC}));
        std::uint8_t got[2] = {};
        std::uint32_t received = 0;
        QVERIFY(line_.read(got, 2, received));
        QCOMPARE(received, 1u);
        QCOMPARE(int(got[0]), 0xCC);
    }

    void writeReachesThePeer() {
        openLine(kShortTimeoutMs);
        const std::vector<std::uint8_t> request = bytes({0x01, 0x02, 0x80, 0xFF});
        std::uint32_t written = 0;
        QVERIFY(line_.write(request.data(), std::uint32_t(request.size()), written));
        QCOMPARE(written, 4u);
        QCOMPARE(peerReads(4), request);
    }

    void aMissingDeviceGivesTheSystemsText() {
        std::string message;
        QVERIFY(!line_.open("/nonexistent/ecu-link", message));
        QVERIFY2(!message.empty(), "no text for the failed open");
    }

    void theOpenIsExclusive() {
        openLine(kShortTimeoutMs);
        QtSerialLine second;
        std::string message;
        QVERIFY(!second.open(slavePath_.c_str(), message));
        QVERIFY(!message.empty());
        line_.close();
        QVERIFY2(second.open(slavePath_.c_str(), message), message.c_str());
    }

    void everyCallFailsBeforeAnOpen() { checkEveryCallFails(); }

    // A pulled cable: the line's other end goes away during a read. The read fails rather than waiting out
    // its time-out, and the port is let go, so every call after it fails at once too.
    void aDeviceThatVanishesFailsEveryCallAtOnce() {
        openLine(kNoLongerThanMs);
        ::close(master_);
        master_ = -1;
        std::uint8_t byte = 0;
        std::uint32_t received = 7;
        QVERIFY(!line_.read(&byte, 1, received));
        QCOMPARE(received, 0u);
        checkEveryCallFails();
    }

    // Gone while no call runs: the event loop lets the port go, so nothing keeps waking it up.
    void aDeviceThatVanishesBetweenCallsIsLetGo() {
        openLine(kShortTimeoutMs);
        ::close(master_);
        master_ = -1;
        PortTimeouts timeouts;
        QTRY_VERIFY(!line_.getCommTimeouts(timeouts));
        checkEveryCallFails();
    }

    // Bytes the line cannot send before the write's deadline (the peer has stopped it with XOFF) are
    // dropped, and never reach the peer after the bytes written later.
    void aWriteThatMissesItsDeadlineIsDropped() {
        openLine(kShortTimeoutMs);
        LineSettings settings;
        QVERIFY(line_.getCommState(settings));
        settings.fOutX = true;
        QVERIFY(line_.setCommState(settings));
        PortTimeouts timeouts;
        QVERIFY(line_.getCommTimeouts(timeouts));
        timeouts.WriteTotalTimeoutConstant = kShortTimeoutMs;
        QVERIFY(line_.setCommTimeouts(timeouts));

        peerWrites(bytes({kXoff}));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::uint32_t written = 9;
        QVERIFY(!line_.write(bytes({0x01, 0x02}).data(), 2, written));
        QCOMPARE(written, 0u);
        peerWrites(bytes({kXon}));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QVERIFY(line_.write(bytes({0x03}).data(), 1, written));
        QCOMPARE(peerReads(3, int(kShortTimeoutMs)), bytes({0x03}));
    }

    // A device that talks while nobody reads (between ticks, or with no 16V engine chosen) fills at most
    // the line's receive buffer; the rest waits in the system's own bounded queue.
    void whatWaitsToBeReadIsBounded() {
        openLine(0);
        const int flags = ::fcntl(master_, F_GETFL);
        QVERIFY(::fcntl(master_, F_SETFL, flags | O_NONBLOCK) == 0);
        const std::vector<std::uint8_t> chunk(1024, 0x55);
        std::size_t sent = 0;
        while (sent<kFloodBytes&& ::write(master_, chunk.data(), chunk.size())> 0) {
            sent += chunk.size();
            QCoreApplication::processEvents();
        }
        QTest::qWait(200);
        QVERIFY2(sent > std::size_t(QtSerialLine::kReceiveBufferBytes), qPrintable(QString::number(sent)));
        std::vector<std::uint8_t> got(kFloodBytes);
        std::uint32_t received = 0;
        QVERIFY(line_.read(got.data(), std::uint32_t(got.size()), received));
        QVERIFY2(received <= QtSerialLine::kReceiveBufferBytes, qPrintable(QString::number(received)));
    }

  private:
    void checkEveryCallFails() {
        LineSettings settings;
        PortTimeouts timeouts;
        std::uint8_t byte = 0x01;
        std::uint32_t count = 7;
        QVERIFY(!line_.getCommState(settings));
        QVERIFY(!line_.setCommState(settings));
        QVERIFY(!line_.getCommTimeouts(timeouts));
        QVERIFY(!line_.setCommTimeouts(timeouts));
        QVERIFY(!line_.purgeReceive());
        QVERIFY(!line_.setupComm(64, 64));
        QVERIFY(!line_.raiseDtr());
        QVERIFY(!line_.setCommBreak());
        QVERIFY(!line_.clearCommBreak());
        QVERIFY(!line_.write(&byte, 1, count));
        QCOMPARE(count, 0u);
        count = 7;
        QVERIFY(!line_.read(&byte, 1, count));
        QCOMPARE(count, 0u);
    }
};

QTEST_GUILESS_MAIN(SerialLineQtTest)
#include "serial_line_qt_test.moc"
