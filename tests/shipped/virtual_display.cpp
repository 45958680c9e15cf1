/*
 * Runs a private Xvfb server and acts as an X client on it, so that a test can see and close
 * another program's windows. The constructor starts the server, reads the display number it chose
 * and connects; if a step fails, the reason stays in failure_ and display_ stays null, which makes
 * the window calls return empty or do nothing. The ids that shownWindows lists are what grab and
 * askToClose take, while environmentFor directs a child process to the same server through name_.
 */
#include "virtual_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <algorithm>
#include <bit>

namespace shipped {

namespace {

constexpr int kServerStartMs = 5000;

// Windows come and go under the test's feet (the program ends, a window closes between
// the listing and the look); a request on a window that is gone must not end the test
// program, which is Xlib's default.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Reads at most 1024 units of 32 bits, so a value over 4096 bytes is cut. A property of another
// type yields no items and thus an empty result, as a missing one does; callers must check the
// size as well as the format.
QByteArray property(Display* display, Window window, Atom name, Atom type, int* format = nullptr) {
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actualType, &actualFormat,
                           &count, &rest, &data) != Success ||
        data == nullptr) {
        return {};
    }
    // Items of format 32 come back as longs.
    const int itemBytes = actualFormat == 32 ? int(sizeof(long)) : actualFormat / 8;
    // The bytes are copied before Xlib's buffer is freed. Where long has 8 bytes, a single format
    // 32 item fills 8 bytes here, not 4.
    QByteArray value(reinterpret_cast<const char*>(data), qsizetype(count) * itemBytes);
    XFree(data);
    if (format) *format = actualFormat;
    return value;
}

qint64 windowPid(Display* display, Window window) {
    int format = 0;
    const QByteArray value =
        property(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, &format);
    // 0 means the process is unknown, and matches no started program.
    if (format != 32 || value.size() < qsizetype(sizeof(long))) return 0;
    return *reinterpret_cast<const long*>(value.constData());
}

QString windowCaption(Display* display, Window window) {
    const QByteArray utf8 = property(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                                     XInternAtom(display, "UTF8_STRING", False));
    if (!utf8.isEmpty()) return QString::fromUtf8(utf8);
    return QString::fromLatin1(property(display, window, XA_WM_NAME, XA_STRING));
}

bool takesCloseRequest(Display* display, Window window) {
    Atom* protocols = nullptr;
    int count = 0;
    // A window that lists no protocols counts as one that cannot be asked to close.
    if (!XGetWMProtocols(display, window, &protocols, &count)) return false;
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || protocols[i] == deleteWindow;
    XFree(protocols);
    return found;
}

// One colour channel of a pixel, scaled to 0..255, whatever the server's visual.
int channel(unsigned long pixel, unsigned long mask) {
    // An empty mask would otherwise lead to a division by zero below.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long max = mask >> shift;
    // With mask 0xF800 the shift is 11 and max is 31, so a channel value of 16 becomes 16 * 255 /
    // 31 = 131.
    return int(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

VirtualDisplay::VirtualDisplay(const QString& screen) {
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        failure_ = QStringLiteral("Xvfb is not installed (tools/deps.sh installs it)");
        return;
    }
    // The server picks the first free display number itself and writes it to its output.
    server_.setProgram(server);
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-screen"), QStringLiteral("0"),
                          screen + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    // Kept apart so that the server's messages cannot mix with the number, and remain available
    // for the failure text.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    const QDeadlineTimer deadline(kServerStartMs);
    QByteArray number;
    // The number may arrive in pieces; the newline marks it complete.
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        if (!server_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            // A server that has ended will write no more, so the rest of the time is not waited
            // out.
            if (server_.state() == QProcess::NotRunning) break;
            continue;
        }
        number += server_.readAllStandardOutput();
    }
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    if (!ok) {
        failure_ = QStringLiteral("Xvfb gave no display number within %1 ms: %2")
                       .arg(kServerStartMs)
                       .arg(QString::fromLocal8Bit(server_.readAllStandardError()));
        return;
    }
    name_ = QStringLiteral(":%1").arg(n);
    // This handler holds for the whole process, not for one connection.
    XSetErrorHandler(ignoreXErrors);
    display_ = XOpenDisplay(name_.toLatin1().constData());
    if (!display_) failure_ = QStringLiteral("cannot connect to Xvfb on ") + name_;
}

VirtualDisplay::~VirtualDisplay() {
    // The connection closes before the server stops: Xlib ends the process when a connection is
    // lost, and ignoreXErrors does not cover that case.
    if (display_) XCloseDisplay(display_);
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
    }
}

std::vector<VirtualDisplay::ShownWindow> VirtualDisplay::shownWindows() {
    std::vector<ShownWindow> shown;
    if (!display_) return shown;
    // Waits until the server has handled earlier requests; False keeps queued events.
    XSync(display_, False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are listed, not windows nested inside them.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return shown;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        // A window that vanishes during these calls is still listed, with whatever could not be
        // read left as 0, empty or false.
        shown.push_back({children[i], windowPid(display_, children[i]),
                         windowCaption(display_, children[i]),
                         takesCloseRequest(display_, children[i])});
    }
    if (children) XFree(children);
    return shown;
}

QImage VirtualDisplay::grab(unsigned long window) {
    if (!display_) return {};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        attributes.map_state != IsViewable) {
        return {};
    }
    // Gives null when the window has gone or lies partly off the screen, and the caller gets a
    // null image.
    XImage* shot = XGetImage(display_, window, 0, 0, unsigned(attributes.width),
                             unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            line[x] = qRgb(channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                           channel(pixel, shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

void VirtualDisplay::askToClose(unsigned long window) {
    if (!display_) return;
    XEvent event{};
    // The close request is a message naming WM_DELETE_WINDOW; the program itself decides how to
    // react.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    // Without the flush the request could stay in Xlib's buffer while the caller waits for the
    // program to end.
    XFlush(display_);
}

QProcessEnvironment VirtualDisplay::environmentFor(const QString& runtimeFolder) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Either inherited variable could lead a Qt program away from this X display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), name_);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    return environment;
}

}  // namespace shipped
