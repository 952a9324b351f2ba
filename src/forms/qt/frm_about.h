// frmAbout: the about box's window, used as the splash at start and from the About menu. A new
// one is made for every showing; it closes itself 3500 ms after it is made, or on OK.
#pragma once

#include <QDialog>

class QPushButton;
class QLabel;
class QTimer;

namespace quorvane::forms::qt {

class frmAbout : public QDialog {
 public:
  explicit frmAbout(QWidget* parent = nullptr);

  QPushButton* cmdOK = nullptr;
  QLabel* Label2 = nullptr;
  QTimer* introdelay = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace quorvane::forms::qt
