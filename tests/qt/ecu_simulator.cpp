/*
 * Runs ecu-sim as a child process and learns what it did from the files it writes in dir_. The
 * constructor blocks until the output holds "ready", the child ends or the time runs out; it does
 * not throw on failure, so ready() has to be checked before the link is used. The transcript is
 * read afresh at each query, and received(), transcriptBytes() and notes() pick lines from it by
 * their second field. The destructor ends the child.
 */
#include "ecu_simulator.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

extern char** environ;

namespace {
constexpr int kReadyWithinMs = 15000;
constexpr int kStopWithinMs = 5000;
constexpr int kCheckEveryMs = 10;

// True once `pid` has ended (and is reaped) within `withinMs`.
bool endedWithin(pid_t pid, int withinMs) {
    const QDeadlineTimer deadline(withinMs);
    do {
        // With WNOHANG, waitpid returns 0 while the child still runs, so only its own pid means
        // that it ended.
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        QThread::msleep(kCheckEveryMs);
    } while (!deadline.hasExpired());
    return false;
}
}  // namespace

// ecu-sim starts by posix_spawn, not QProcess: Qt starts a child with a vfork-like clone() that
// ThreadSanitizer cannot follow, and these checks also run under it. Its output goes to a file beside its
// link, read for "ready".
EcuSimulator::EcuSimulator(const QStringList& options) {
    QList<QByteArray> args{QByteArrayLiteral(ECU_SIM_PATH), "--link", QFile::encodeName(dir_.filePath("ecu-link")),
                           "--transcript", QFile::encodeName(dir_.filePath("transcript"))};
    for (const QString& option : options) args << option.toLocal8Bit();
    // The pointers lead into the buffers of `args`, which must stay unchanged until posix_spawn
    // has returned.
    std::vector<char*> argv;
    for (QByteArray& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray outputPath = QFile::encodeName(dir_.filePath("output"));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // File actions run in the order added: standard output has to be the file already, or standard
    // error would follow the old one.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
        // Zero means that there is no child to stop. The destructor relies on it, as kill(0, ...)
        // would signal the test's own process group.
        pid_ = 0;
        output_ = QStringLiteral("ecu-sim could not be started");
        return;
    }
    const QDeadlineTimer deadline(kReadyWithinMs);
    bool ended = false;
    while (!ready_ && !ended && !deadline.hasExpired()) {
        QThread::msleep(kCheckEveryMs);
        // Checked before the output is read, so that the last words of a child that ended still
        // reach output_.
        ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
        QFile output(dir_.filePath("output"));
        if (output.open(QIODevice::ReadOnly)) output_ = QString::fromLocal8Bit(output.readAll());
        // Compared as a whole word: "already" does not count.
        ready_ = output_.split(QRegularExpression("\\s+")).contains("ready");
    }
    // The child has been reaped and its pid may be given to another process, which the destructor
    // must not signal.
    if (ended) pid_ = 0;
}

EcuSimulator::~EcuSimulator() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    if (!endedWithin(pid_, kStopWithinMs)) {
        kill(pid_, SIGKILL);
        // Waits once more to reap the killed child, which would otherwise stay as a zombie.
        endedWithin(pid_, kStopWithinMs);
    }
}

std::string EcuSimulator::link() const {
    return dir_.filePath("ecu-link").toStdString();
}

std::vector<QStringList> EcuSimulator::lines() const {
    QFile transcript(dir_.filePath("transcript"));
    std::vector<QStringList> found;
    if (!transcript.open(QIODevice::ReadOnly)) return found;
    const QString text = QString::fromLocal8Bit(transcript.readAll());
    // A line still being written waits for the next look.
    for (const QString& line : text.left(text.lastIndexOf('\n') + 1).split('\n', Qt::SkipEmptyParts)) {
        const QString time = line.section(' ', 0, 0);
        const QString kind = line.section(' ', 1, 1);
        // The rest of the line stays one field, spaces included: "5 note link is up" gives "5",
        // "note" and "link is up". Each entry has three fields, so callers may index them
        // unchecked.
        found.push_back({time, kind, line.section(' ', 2)});
    }
    return found;
}

std::vector<std::uint8_t> EcuSimulator::received() const {
    std::vector<std::uint8_t> bytes;
    for (const QStringList& fields : lines()) {
        // The byte is written in hex: "1f" becomes 31.
        if (fields[1] == "rx") bytes.push_back(std::uint8_t(fields[2].toUInt(nullptr, 16)));
    }
    return bytes;
}

std::vector<TranscriptByte> EcuSimulator::transcriptBytes() const {
    std::vector<TranscriptByte> bytes;
    for (const QStringList& fields : lines()) {
        if (fields[1] == "rx" || fields[1] == "tx") {
            // Both directions stay in transcript order; the first member is true for a tx line.
            bytes.push_back({fields[1] == "tx", std::uint8_t(fields[2].toUInt(nullptr, 16))});
        }
    }
    return bytes;
}

QStringList EcuSimulator::notes() const {
    QStringList found;
    for (const QStringList& fields : lines()) {
        if (fields[1] == "note") found << fields[2];
    }
    return found;
}
