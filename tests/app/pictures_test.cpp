// Every picture the program draws for itself, held against a reviewed image in
// tests/app/pictures/: each picture a window shows (the About box's, the start-up window's
// board) and the program's icon at each size a window frame or a task bar asks for. What a
// picture looks like is a person's judgement, so the right answer is the image someone has
// looked at, not a rule of the drawing code. Setting TQ_WRITE_PICTURES=1 writes the images
// from what the program draws instead of comparing; an image so written must be looked at
// before it is committed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <map>
#include <string>

#include "every_window.hpp"
#include "sending_buttons.hpp"
#include "shell/program_icon.hpp"

namespace {

bool writing() { return qEnvironmentVariableIntValue("TQ_WRITE_PICTURES") == 1; }

// The image as it is stored: straight alpha, which a file keeps exactly.
QImage stored(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

void hold(const QString& name, const QImage& drawn) {
    SCOPED_TRACE(name.toStdString());
    const QString path = QDir(QStringLiteral(TQ_PICTURES_DIR)).filePath(name + ".png");
    ASSERT_FALSE(drawn.isNull());
    if (writing()) {
        ASSERT_TRUE(stored(drawn).save(path));
        return;
    }
    QImage reviewed;
    ASSERT_TRUE(reviewed.load(path))
        << path.toStdString() << " is missing: TQ_WRITE_PICTURES=1 writes it";
    reviewed = stored(reviewed);
    const QImage now = stored(drawn);
    ASSERT_EQ(now.size(), reviewed.size()) << "the picture's size changed";
    int differ = 0;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) differ += now.pixel(x, y) != reviewed.pixel(x, y);
    }
    EXPECT_EQ(differ, 0) << differ << " pixels differ from " << path.toStdString();
}

// The pictures of the window's visible labels, by the window's and the label's names.
void addPictures(const QString& window, const QWidget* w, std::map<QString, QImage>& out) {
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        if (l->pixmap().isNull() || !l->isVisibleTo(w)) continue;
        out[window + QLatin1Char('_') + l->objectName()] = l->pixmap().toImage();
    }
}

TEST(Pictures, EveryPictureTheProgramDrawsLooksAsItsReviewedImage) {
    std::map<QString, QImage> pictures;
    apptest::Program program;
    program.forEveryWindow([&](const apptest::WindowCase& c, core::ToolWindow* w) {
        addPictures(QString::fromStdString(apptest::caseName(c)), w, pictures);
    });
    apptest::Program start;
    core::ToolWindow* detection = start.open({core::WindowKind::StartupDetection, {}});
    ASSERT_NE(detection, nullptr);
    addPictures(QStringLiteral("StartupDetection"), detection, pictures);
    start.close(core::WindowKind::StartupDetection);
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        pictures[QStringLiteral("ProgramIcon_%1").arg(side)] =
            shell::programIcon().pixmap(side, side).toImage();
    }
    // The About box's two pictures and the board, beside the icon's sizes.
    EXPECT_TRUE(pictures.count(QStringLiteral("About_Picture1")));
    EXPECT_TRUE(pictures.count(QStringLiteral("About_Picture2")));
    EXPECT_TRUE(pictures.count(QStringLiteral("StartupDetection_pictTQ73RNdemokit")));

    for (const auto& [name, image] : pictures) hold(name, image);
    // An image whose picture the program no longer draws is a picture gone or renamed.
    for (const QFileInfo& file :
         QDir(QStringLiteral(TQ_PICTURES_DIR)).entryInfoList({QStringLiteral("*.png")})) {
        EXPECT_TRUE(pictures.count(file.completeBaseName()))
            << file.fileName().toStdString() << " has no picture";
    }
}

}  // namespace
