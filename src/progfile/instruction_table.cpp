/*
 * Finds the instruction row that a raw token names. findInstruction scans only the rows of the
 * token's code byte, through instructionGroup. It returns the first row whose form accepts the
 * token's type, value and fifth byte, so within a group the row order decides between rows that
 * would both accept one token.
 */
#include "progfile/instruction_table.h"

#include "progfile/token_reader.h"

namespace progfile {

namespace {

bool matches(const InstructionRow& row, const RawToken& token) {
    switch (row.form) {
        case Form::Basic3: return token.type == 3;
        case Form::Basic34: return token.type == 3 || token.type == 4;
        case Form::Basic4: return token.type == 4 && token.value == row.value;
        case Form::Compare6: return token.type == 6 && token.value == row.value && token.fifth == row.fifth;
        case Form::Plain5: return token.type == 5 && token.value == row.value;
        case Form::P6: return token.type == 6 && token.value == row.value;
    }
    // Reached only for a Form value outside the six listed, which then matches no token.
    return false;
}

}  // namespace

const InstructionRow* findInstruction(const RawToken& token) {
    for (const auto& row : instructionGroup(token.code))
        if (matches(row, token)) return &row;
    return nullptr;
}

}  // namespace progfile
