#pragma once
// Base of every exception the program raises itself: a message plus the class name that the
// error handler shows.
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace rova {

// Name of a dynamic type without namespaces ("EACSException", "TWaveOut").
std::string ShortClassName(const std::type_info& type);

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
    std::string ClassName() const { return ShortClassName(typeid(*this)); }
};

// Message and class name of any exception; class "Exception" for foreign ones.
std::string ExceptionClassName(const std::exception& e);

// A text that is not a number where one is needed (a reply code, a port).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The audio pipeline's exception class: message only.
class EACSException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace rova
