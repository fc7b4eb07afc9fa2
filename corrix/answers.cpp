/*
 * Classifies the answers: type 1 is a split, and volume follows splits alone.
 */
#include "corrix/answers.h"

bool isSplit(const Answers& answers) {
    return answers.adjustment_type == 1;
}

bool adjustsVolume(const Answers& answers) {
    return isSplit(answers) && (answers.volume_flag == "Y" || answers.volume_flag == "y");
}
