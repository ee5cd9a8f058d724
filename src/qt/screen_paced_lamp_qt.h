// The activity lamp on screen at the screen's pace. The core's lamp draws into the window's image, red as each
// exchange starts and black as it ends, as on Windows; a tick's fifteen exchanges follow one another with well
// under a millisecond between them, so on a Windows screen the lamp stays red while the tick's exchanges run
// and goes black once they are over. This shows it the same way at the cost of one repaint a tick: the lamp's
// own rectangle is put on screen as the first exchange of a run starts (not within a display frame of the
// window's last paint; the next exchange then tries again). The black after the last exchange reaches the
// screen at the next turn of the event loop, which comes only once the exchanges are over (they block it),
// and a run of exchanges after that is shown lit again.
#pragma once

#include <QTimer>

#include "qt/window_services_qt.h"
#include "serial/register_exchange.h"

class ScreenPacedLamp final : public ExchangeObserver {
  public:
    // `lamp` draws; `services` puts what it drew on screen.
    ScreenPacedLamp(ExchangeObserver& lamp, QtWindowServices& services);

    void exchangeStarted() override;
    void exchangeEnded() override;

  private:
    ExchangeObserver& lamp_;
    QtWindowServices& services_;
    // True once the lamp has been shown lit in this run of exchanges; the event loop's next turn ends the
    // run.
    bool shownLit_ = false;
    QTimer runEnd_;
};
