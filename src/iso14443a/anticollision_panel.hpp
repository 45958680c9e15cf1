#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace widgets {
class WindowBuilder;
}

namespace iso14443a {

// The anticollision process frame: its button, the UID it found and one grid row per
// step, with the step's name, request and answer.
class AnticollisionPanel : public QGroupBox {
    Q_OBJECT
  public:
    // The title row and the seven steps. The title row and the step names are the grid's
    // headers: a screen reader says them with each request and answer it reads.
    static constexpr int kGridRows = 8;

    AnticollisionPanel(const widgets::WindowBuilder& b, QWidget* parent);

    // The window's load: column widths and the title row.
    void setUpGrid(const widgets::WindowBuilder& b);
    // Empties the step rows; the title row stays.
    void clearSteps();
    // Step `row`, from 1 (the title row is 0).
    void setStep(int row, const QString& name, const QString& request, const QString& answer);

    QPushButton* processButton() const { return process_; }
    QLineEdit* uidBox() const { return uid_; }
    QTableWidget* grid() const { return grid_; }

  private:
    QPushButton* process_ = nullptr;
    QLineEdit* uid_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

}  // namespace iso14443a
