/*
 * Turns a failed file operation into the sentence shown to the user, with the system's own text
 * for the error number in brackets at its end.
 */
#include "convert/FileError.h"

#include <system_error>

std::string FileError::SystemText() const {
    return std::generic_category().message(code);
}

std::string FileError::Message() const {
    const std::string cause = SystemText();
    switch (operation) {
        case Operation::Open:
            return "ファイル " + path + " を開けませんでした。(" + cause + ")";
        case Operation::Create:
            return "ファイル " + path + " を作成できませんでした。(" + cause + ")";
        case Operation::Read:
            return "読み込みに失敗しました。(" + cause + ")";
        case Operation::Write:
            return "書き込みに失敗しました。(" + cause + ")";
        case Operation::Close:
            return "ファイルを閉じられませんでした。(" + cause + ")";
    }
    // Reached only when operation holds none of the enumerators, so the cause stands alone.
    return cause;
}
