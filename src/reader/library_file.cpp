#include "reader/library_file.hpp"

namespace reader {

namespace {

int argumentCount(CallShape shape) {
    switch (shape) {
        case CallShape::NoArguments:
            return 0;
        case CallShape::RequestAndAnswer:
            return 2;
        case CallShape::AnswerOnly:
            return 1;
    }
    return 0;
}

}  // namespace

CallShape callShape(ReaderFunction f) {
    switch (f) {
        case ReaderFunction::UsbConnect:
        case ReaderFunction::UsbHandleCheck:
            return CallShape::NoArguments;
        case ReaderFunction::KvCmd:
        case ReaderFunction::Select:
        case ReaderFunction::SendReceive:
            return CallShape::RequestAndAnswer;
        case ReaderFunction::Echo:
        case ReaderFunction::Idn:
        case ReaderFunction::FieldOff:
        case ReaderFunction::GetDllRev:
        case ReaderFunction::ResetSpi:
        case ReaderFunction::SendIrqPulse:
        case ReaderFunction::SendNssPulse:
        case ReaderFunction::PollingReading:
        case ReaderFunction::GetMcuRev:
        case ReaderFunction::GetInterfacePinState:
            return CallShape::AnswerOnly;
    }
    return CallShape::AnswerOnly;
}

std::vector<std::string> libraryExportNames(ReaderFunction f, LibraryPlatform platform) {
    const std::string name = exportedName(f);
    if (platform != LibraryPlatform::Windows32) return {name};
    return {name, "_" + name + "@" + std::to_string(argumentCount(callShape(f)) * 4)};
}

const char* libraryFileName(LibraryPlatform platform) {
    return platform == LibraryPlatform::Unix ? "libTQ73RN.so" : "TQ73RN.dll";
}

}  // namespace reader
