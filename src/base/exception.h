// The one kind of error in kesto: an exception that carries a single message.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace kesto {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace kesto
