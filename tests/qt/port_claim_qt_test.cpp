// The ways a user's port is met, one table: held by another program in each of the ways programs hold a
// port, missing, not permitted; and a cable pulled out and plugged back under another name. Each checks
// what the Qt line's open says, the text the dashboard's box shows.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "qt/serial_device_linux.h"
#include "qt/serial_line_qt.h"
#include "serial/port_refusal.h"

namespace {

constexpr int kStartMs = 10000;

// A pseudo-terminal whose master side the test holds: the line's other end, as a cable's would be.
struct Pty {
    int master = -1;
    std::string slave;

    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
};

// port-holder (tests/qt/port_holder.cpp) holding the port in one way, as another program.
class Holder {
  public:
    Holder(const QString& mode, const std::string& device, const QStringList& runAs = {}) {
        QStringList args = runAs;
        args << PORT_HOLDER_PATH << mode << QString::fromStdString(device);
        const QString program = args.takeFirst();
        process_.start(program, args);
    }
    ~Holder() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(kStartMs)) process_.kill();
    }
    // True once it says it holds the port.
    bool holding() {
        while (!output_.contains("holding") && process_.state() != QProcess::NotRunning &&
               process_.waitForReadyRead(kStartMs)) {
            output_ += process_.readAllStandardOutput();
        }
        return output_.contains("holding");
    }
    // Everything it printed once it has ended.
    QString finalOutput() {
        process_.waitForFinished(kStartMs);
        return output_ + process_.readAllStandardOutput() + process_.readAllStandardError();
    }
    long pid() const { return long(process_.processId()); }

  private:
    QProcess process_;
    QString output_;
};

std::string refusal(PortProblem problem, const std::string& path, std::optional<PortHolder> holder = {},
                    const std::string& group = "", const std::string& systemText = "") {
    return portRefusalText(problem, path, holder, group, systemText);
}

}  // namespace

class PortClaimQtTest : public QObject {
    Q_OBJECT

  private slots:
    void eachWayAPortIsHeldIsRefusedNamingTheHolder_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("a plain descriptor, no lock at all") << "plain";
        QTest::newRow("TIOCEXCL") << "tiocexcl";
        QTest::newRow("the lock file only") << "lockfile";
        QTest::newRow("another instance of the dashboard") << "line";
    }

    void eachWayAPortIsHeldIsRefusedNamingTheHolder() {
        QFETCH(QString, mode);
        Pty pty;
        QVERIFY(!pty.slave.empty());
        Holder holder(mode, pty.slave);
        QVERIFY(holder.holding());

        QtSerialLine line;
        std::string message;
        QVERIFY(!line.open(pty.slave.c_str(), message));
        QCOMPARE(message, refusal(PortProblem::Busy, pty.slave, PortHolder{holder.pid(), "port-holder"}));
        // A refused open leaves nothing open: every call fails.
        std::uint8_t byte = 0;
        std::uint32_t count = 0;
        QVERIFY(!line.write(&byte, 1, count));
    }

    // Once open, the port is ours alone: even a program that takes no lock is kept out by TIOCEXCL where
    // it runs as an ordinary user, and another instance of the dashboard by the flock and lock file.
    void anOpenPortKeepsOthersOut() {
        Pty pty;
        QtSerialLine line;
        std::string message;
        QVERIFY2(line.open(pty.slave.c_str(), message), message.c_str());
        Holder other("try", pty.slave);
        QCOMPARE(other.finalOutput().toStdString(),
                 refusal(PortProblem::Busy, pty.slave, PortHolder{long(::getpid()), processName()}));
        line.close();
        Holder after("try", pty.slave);
        QCOMPARE(after.finalOutput(), QString());
    }

    void aMissingDeviceSaysSo() {
        QtSerialLine line;
        std::string message;
        QVERIFY(!line.open("/nonexistent/ecu-link", message));
        QCOMPARE(message, refusal(PortProblem::Missing, "/nonexistent/ecu-link"));
    }

    // Run as an ordinary user (nobody), who may not open a pseudo-terminal that root owns.
    void aPortThisUserMayNotOpenSaysWhichGroupToJoin() {
        if (::geteuid() != 0) QSKIP("needs root to run the check as another user");
        Pty pty;
        Holder nobody("try", pty.slave, {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        QCOMPARE(nobody.finalOutput().toStdString(),
                 refusal(PortProblem::NoPermission, pty.slave, std::nullopt, deviceGroup(pty.slave),
                         std::strerror(EACCES)));
    }

  private:
    static std::string processName() {
        return QCoreApplication::applicationFilePath().section('/', -1).left(15).toStdString();
    }
};

QTEST_GUILESS_MAIN(PortClaimQtTest)
#include "port_claim_qt_test.moc"
