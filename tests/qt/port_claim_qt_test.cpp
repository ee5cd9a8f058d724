// The ways a user's port is met, one table: held by another program in each of the ways programs hold a
// port, missing, not permitted. Each checks what the Qt line's open says, the text the dashboard's box
// shows. (A cable pulled out and plugged back under another name is a check of the whole program, in
// port_qt_test.)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "qt/port_refusal_linux.h"
#include "qt/serial_device_linux.h"
#include "qt/serial_line_qt.h"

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
    // Each row: the program holding the port, if any (a port-holder mode), whether the device is missing,
    // whether the dashboard runs as an ordinary user (nobody), and what the refusal must say.
    void eachWayAPortIsMet_data() {
        QTest::addColumn<QString>("holderMode");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<int>("problem");
        const int busy = int(PortProblem::Busy);
        QTest::newRow("held by a plain descriptor, no lock at all") << "plain" << false << false << busy;
        QTest::newRow("held with TIOCEXCL") << "tiocexcl" << false << false << busy;
        QTest::newRow("held by the lock file only") << "lockfile" << false << false << busy;
        QTest::newRow("held by another dashboard") << "line" << false << false << busy;
        QTest::newRow("missing") << "" << true << false << int(PortProblem::Missing);
        QTest::newRow("not permitted") << "" << false << true << int(PortProblem::NoPermission);
    }

    void eachWayAPortIsMet() {
        QFETCH(QString, holderMode);
        QFETCH(bool, missing);
        QFETCH(bool, asNobody);
        QFETCH(int, problem);
        if (asNobody && ::geteuid() != 0) QSKIP("needs root to run the dashboard's open as another user");
        Pty pty;
        QVERIFY(!pty.slave.empty());
        const std::string path = missing ? "/nonexistent/ecu-link" : pty.slave;
        std::optional<Holder> holder;
        if (!holderMode.isEmpty()) {
            holder.emplace(holderMode, pty.slave);
            QVERIFY(holder->holding());
        }

        std::string message;
        if (asNobody) {
            Holder nobody("try", path, {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
            message = nobody.finalOutput().toStdString();
        } else {
            QtSerialLine line;
            QVERIFY(!line.open(path.c_str(), message));
            // A refused open leaves nothing open: every call fails.
            std::uint8_t byte = 0;
            std::uint32_t count = 0;
            QVERIFY(!line.write(&byte, 1, count));
        }

        switch (PortProblem(problem)) {
            case PortProblem::Busy:
                QCOMPARE(message, refusal(PortProblem::Busy, path, PortHolder{holder->pid(), "port-holder"}));
                break;
            case PortProblem::NoPermission:
                QCOMPARE(message, refusal(PortProblem::NoPermission, path, std::nullopt, deviceGroup(path),
                                          std::strerror(EACCES)));
                break;
            default:
                QCOMPARE(message, refusal(PortProblem(problem), path));
        }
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

  private:
    static std::string processName() {
        return QCoreApplication::applicationFilePath().section('/', -1).left(15).toStdString();
    }
};

QTEST_GUILESS_MAIN(PortClaimQtTest)
#include "port_claim_qt_test.moc"
