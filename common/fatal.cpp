/*
 * Raises failures as exceptions and puts their numbers into words. Throwing instead of exiting
 * lets destructors run on the way up to the handler.
 */
#include "common/fatal.h"

void fatalError(int number, const std::string& detail) {
    // The third member, reported, keeps its default of false, so the catcher can tell that no
    // message has been written yet.
    throw FatalError{number, detail};
}

std::string errorMeaning(int number) {
    switch (number) {
        case 6:
            return "OVERFLOW";
        case 7:
            return "OUT OF MEMORY";
        case 9:
            return "SUBSCRIPT OUT OF RANGE";
        case 11:
            return "DIVISION BY ZERO";
        case 52:
            return "BAD FILE NAME OR NUMBER";
        case 53:
            return "FILE NOT FOUND";
        case 55:
            return "FILE ALREADY OPEN";
        case 57:
            return "DEVICE I/O ERROR";
        case 61:
            return "DISK FULL";
        case 62:
            return "INPUT PAST END OF FILE";
        case 64:
            return "BAD FILE NAME";
        case 67:
            return "TOO MANY FILES";
        case 68:
            return "DEVICE UNAVAILABLE";
        case 70:
            return "PERMISSION DENIED";
        case 71:
            return "DISK NOT READY";
        case 72:
            return "DISK-MEDIA ERROR";
        case 75:
            return "PATH/FILE ACCESS ERROR";
        case 76:
            return "PATH NOT FOUND";
        // Any number without an entry above, including 0 for a failure without a number, gets this
        // general text.
        default:
            return "UNEXPECTED ERROR";
    }
}
