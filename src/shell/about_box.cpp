/*
 * Shows the program's name, version and disclaimer beside two small pictures, and can start the
 * system information program. The constructor creates the widgets and their layout but leaves the
 * title, version and disclaimer empty. load() places the box and fills those three in, finding
 * them by object name, so the names in both places must match. StartSysInfo() goes through
 * platform_ for the registry, the file check and the start, and ends in a message when nothing
 * could be started.
 */
#include "shell/about_box.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "core/app_context.hpp"
#include "core/escape_key.hpp"
#include "shell/program_icon.hpp"
#include "widgets/window_builder.hpp"

namespace shell {

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 3;

// A tag: a card with its chip and antenna.
QPixmap tagPicture(int side) {
    QPixmap pm(side, side);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The margins are equal on opposite sides, which centres the card. For a side of 80 it is 64
    // wide and 44.8 high, starting at 8 and 17.6. The insets and the chip below are fixed in
    // pixels and do not grow with the side.
    const QRectF card(side * 0.1, side * 0.22, side * 0.8, side * 0.56);
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(QColor(245, 245, 240));
    p.drawRoundedRect(card, 6, 6);
    // With the card's brush still set, the antenna outline would be filled as well.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(205, 150, 60), 2));
    p.drawRoundedRect(card.adjusted(6, 6, -6, -6), 4, 4);
    // Without a pen the chip is exactly its 12 by 12 rectangle, with no outline added around it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(card.center().x() - 6, card.center().y() - 6, 12, 12));
    return pm;
}

}  // namespace

AboutBox::AboutBox(core::AppContext& ctx, SystemInfoPlatform platform, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::About, parent), platform_(std::move(platform)) {
    setObjectName(QStringLiteral("frmAbout"));
    // Each label is a child of the box, which deletes it. The object name matters beyond styling:
    // load() looks labels up by it.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        return l;
    };
    auto* picture1 = label("Picture1", QString());
    // 1200 twips are five sixths of an inch, at 1440 to the inch; both pictures get the same side.
    picture1->setPixmap(fieldPicture(widgets::twipsToPixels(this, 1200)));
    auto* picture2 = label("Picture2", QString());
    picture2->setPixmap(tagPicture(widgets::twipsToPixels(this, 1200)));

    auto* lblTitle = label("lblTitle", QString());
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lblTitle->setFont(titleFont);
    auto* lblVersion = label("lblVersion", QString());
    auto* lblDisclaimer = label("lblDisclaimer", QString());
    auto* label1 = label("Label1", QStringLiteral("Check the project page for software updates."));
    auto* label2 =
        label("Label2", QStringLiteral("Datasheets and application notes are published there."));
    auto* label3 = label("Label3", QStringLiteral("So are the antenna design files."));

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter answers the button that has the focus, which shows it; a default button would
    // look the same with the focus as without it.
    cmdOK->setAutoDefault(true);
    auto* cmdSysInfo = new QPushButton(QStringLiteral("&Infos système..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setToolTip(QStringLiteral("Check your computer system"));
    cmdSysInfo->setAutoDefault(true);
    // `this->` is needed because plain `ctx` would name the constructor's parameter, which the
    // lambda does not capture. The box is closed through the window list, by its kind.
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { this->ctx().windows().close(core::WindowKind::About); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    // The box only shows: Escape closes it as OK does.
    core::escapePresses(this, cmdOK);

    auto* pictures = new QVBoxLayout;
    pictures->addWidget(picture1);
    pictures->addWidget(picture2);
    // The stretch takes the spare height, so the pictures stay at the top; the buttons column does
    // the same.
    pictures->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(label1);
    texts->addWidget(label2);
    texts->addWidget(label3);
    texts->addSpacing(8);
    // The stretch factor hands the disclaimer, the longest text, the height that the other labels
    // leave over.
    texts->addWidget(lblDisclaimer, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch(1);

    // Given the box as parent, this becomes its layout. Only the middle column has a stretch
    // factor, so extra width goes to the texts.
    auto* grid = new QHBoxLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(16);
    grid->addLayout(pictures);
    grid->addLayout(texts, 1);
    grid->addLayout(buttons);
}

QSize AboutBox::sizeHint() const {
    return {widgets::twipsToPixels(this, 10995), widgets::twipsToPixels(this, 5010)};
}

void AboutBox::load() {
    move(widgets::twipsToPixels(this, 100), widgets::twipsToPixels(this, 100));
    resize(sizeHint());
    setWindowTitle(QStringLiteral("About ") + QLatin1String(kProgramTitle));
    // The result is used without a null check, so renaming a label in the constructor means
    // renaming it here too.
    findChild<QLabel*>(QStringLiteral("lblTitle"))
        ->setText(QStringLiteral("SOFTWARE FOR DEMO-TQ73RN-A DEMO-TQ73RN-B"));
    findChild<QLabel*>(QStringLiteral("lblVersion"))
        ->setText(QStringLiteral("VERSION %1.%2").arg(kVersionMajor).arg(kVersionMinor));
    findChild<QLabel*>(QStringLiteral("lblDisclaimer"))
        ->setText(QStringLiteral(
            "This program is provided for evaluating the TQ73RN transceiver on its "
            "demonstration boards, as is and without warranty of any kind. Check your "
            "results against the transceiver's documentation before relying on them.\n\n"
            "www.example.org/tq73rn"));
}

// The folder value is tried only when the program value cannot be read. If that value is read but
// its program does not start, the message follows at once.
void AboutBox::StartSysInfo() {
    QString path;
    // The key's path first, then the value's name in it.
    const auto read = [this, &path](const RegistryValueName& where) {
        std::string text;
        const bool found =
            platform_.getKeyValue(RegistryRoot::LocalMachine, where.key, where.value, text);
        // `path` is overwritten even when the read fails, so it may be used only after a true
        // result.
        path = QString::fromLocal8Bit(text);
        return found;
    };
    if (read(kSystemInfoProgramValue)) {
        if (platform_.startProgram(path)) return;
    } else if (read(kSystemInfoFolderValue)) {
        // This registry value gives just a folder, so the file name is added, and the result is
        // checked for existence before the start.
        const QString program = path + QLatin1Char('\\') + QLatin1String(kSystemInfoProgramFile);
        if (platform_.fileExists(program) && platform_.startProgram(program)) return;
    }
    ctx().ui().messageBox(QLatin1String(kSystemInfoMissingText), QLatin1String(kProgramTitle),
                          core::MsgIcon::None, core::MsgButtons::Ok);
}

}  // namespace shell
