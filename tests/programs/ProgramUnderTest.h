// The program a program test is built for (pelagrin_add_program_test's UNDER_TEST source defines
// these): its name, and its entry, which the test hands the harness.
#ifndef ProgramUnderTest_h
#define ProgramUnderTest_h

const char* ProgramUnderTest();

/**
 * Runs the program under test, as its main would.
 */
int RunProgramUnderTest();

#endif
