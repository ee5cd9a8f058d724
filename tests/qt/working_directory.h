// The current directory of a check's test functions: the program writes its logs there, so a check runs in a
// temporary directory of its own and gets the one it started in back after each function.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class WorkingDirectory {
  public:
    // Makes the temporary directory current; false when it could not be made or entered.
    bool enter() {
        previous_ = QDir::currentPath();
        return dir_.isValid() && QDir::setCurrent(dir_.path());
    }
    void leave() { QDir::setCurrent(previous_); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    QString previous_;
};
