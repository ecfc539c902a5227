// Describing a caught exception through the C++ runtime's view of it.
#include "platform/caught_exception.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <string>

QString demangledName(const char *mangled)
{
    if (!mangled)
        return {};
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : mangled);
}

CaughtException describeCurrentException()
{
    CaughtException caught;
    const std::type_info *type = abi::__cxa_current_exception_type();
    caught.className = type ? demangledName(type->name()) : QStringLiteral("unknown");
    caught.trace = throwTraceOf(type);
    if (!type)
        return caught; // not inside a handler: nothing to rethrow
    // The message, for the kinds of object a program throws.
    try {
        throw;
    } catch (const std::exception &e) {
        caught.message = QString::fromUtf8(e.what());
    } catch (const QString &text) {
        caught.message = text;
    } catch (const std::string &text) {
        caught.message = QString::fromStdString(text);
    } catch (const char *text) {
        caught.message = QString::fromUtf8(text);
    } catch (...) { }
    return caught;
}
