#pragma once

#include <QChar>
#include <QString>

namespace core {

// The form the user's system writes paths in: with "/" or with "\" between folders.
enum class PathForm { Slashes, Backslashes };

// The form of the system the program is built for.
inline constexpr PathForm kBuildPathForm =
#if defined(Q_OS_WIN)
    PathForm::Backslashes;
#else
    PathForm::Slashes;
#endif

// A path as the user's system writes it, for every path the program shows him in a
// message or records for him (the dialogs' folder in the settings file). The toolkit
// hands paths over with "/" whatever the system.
QString nativePath(const QString& path);

// What goes between folders in the form nativePath writes.
QChar nativeSeparator();

// Shows paths in another system's form while it lives. The program never sets one. It is
// for tests: where the build's form is the toolkit's own, a path shown without
// nativePath looks right, and only the other form tells it apart.
class PathFormScope {
  public:
    explicit PathFormScope(PathForm form);
    ~PathFormScope();
    PathFormScope(const PathFormScope&) = delete;
    PathFormScope& operator=(const PathFormScope&) = delete;

  private:
    PathForm before_;
};

}  // namespace core
