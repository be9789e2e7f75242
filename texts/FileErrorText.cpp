/*
 * Builds the message for a file error by putting the path and the cause into a sentence chosen by
 * the operation, with the code's number as cause where the system has no text.
 */
#include "texts/FileErrorText.h"

std::string ErrorCauseText(int code) {
    // A code the system has no text for is still worth showing.
    return SystemErrorText(code).value_or("error " + std::to_string(code));
}

std::string FileErrorText(const FileError& error) {
    const std::string cause = ErrorCauseText(error.code);
    switch (error.operation) {
        case FileError::Operation::Open:
            return "ファイル " + error.path + " を開けませんでした。(" + cause + ")";
        case FileError::Operation::Create:
            return "ファイル " + error.path + " を作成できませんでした。(" + cause + ")";
        case FileError::Operation::Read:
            return error.path + " : 読み込みに失敗しました。(" + cause + ")";
        case FileError::Operation::Write:
            return error.path + " : 書き込みに失敗しました。(" + cause + ")";
        case FileError::Operation::Close:
            return error.path + " : ファイルを閉じられませんでした。(" + cause + ")";
    }
    // Reached just for an operation value outside the five above; the cause then stands alone,
    // without path or parentheses.
    return cause;
}
