// The pseudo-terminal the program talks to, in raw mode, reachable through a symlink at a path of our
// choosing. Both sides stay open for the whole run, so the line does not hang up when a client closes it.
#pragma once

#include <string>

namespace ecusim {

class PtyLink {
  public:
    PtyLink() = default;
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;
    ~PtyLink() { close(); }

    // Closes both sides and removes the symlink if it still points at this pty; open() may follow again.
    void close();

    // Opens the pty and puts the symlink at linkPath, replacing a symlink already there but never any
    // other kind of file. Returns an error text, empty on success.
    std::string open(const std::string& linkPath);

    // Our side of the line, non-blocking.
    int lineFd() const { return masterFd_; }
    const std::string& devicePath() const { return slavePath_; }

  private:
    std::string makeLink(const std::string& linkPath);

    int masterFd_ = -1;
    int slaveFd_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

}  // namespace ecusim
