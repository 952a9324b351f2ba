// frmStatusBar: the small window in which a generation run reports its progress: a fixed
// heading, the run's status text and a progress bar. It is centred when it loads and repainted
// at once after every change, since a run does not hand control back to the event loop.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace quorvane::forms::qt {

class frmStatusBar : public QDialog {
 public:
  explicit frmStatusBar(QWidget* parent = nullptr);

  void set_status(const QString& text);
  void set_range(int minimum, int maximum);
  void set_value(int value);

  QLabel* lblHeader = nullptr;
  QLabel* lblStatusInfo = nullptr;
  QProgressBar* barProgress = nullptr;
};

}  // namespace quorvane::forms::qt
