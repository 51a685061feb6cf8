#include "app/run_reports.h"

#include <gtest/gtest.h>

#include <string>

#include "app/editor_files.h"
#include "runcontrol/text_file.h"
#include "model/model.h"
#include "support/case_run.h"
#include "support/test_support.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// The reason of a failure reaches the box whole where "boogie" gives it over several lines: the
// lines that carry on its sentence (they start with a small letter, and the sentence has not
// ended) are joined to it, up to the blank line that ends the message; the numbers below an error
// line, a new sentence and the lines after a blank one are not.
TEST(RunReports, AReasonOverSeveralLinesComesWhole) {
    struct Case {
        const char* name;
        const char* logged;  // after the mark
        const char* reason;
    };
    const Case cases[] = {
        {"the F 65 advice",
         "Error reading the 'unstruc' file: the allocated arrays are smaller than the \n"
         "data in the file. Increase the values on the F 65 data set in the control\nfile and try again\n\n"
         " Error reading unstruc file\n",
         "Error reading the 'unstruc' file: the allocated arrays are smaller than the data in the file. Increase the "
         "values on the F 65 data set in the control file and try again"},
        {"F 1 Q",
         "Error: The F 1 Q data set in the control file is only used when generating\n"
         "the grid. It is not used when running the program\n\nmore text\n",
         "Error: The F 1 Q data set in the control file is only used when generating the grid. It is not used when "
         "running the program"},
        {"the numbers below a zero volume",
         "In metric, Error for cell 82, zero volume: 0.000000\n Bed cell 7\nIter = 0\nidist,jdist,kdist = 1 2 3\n",
         "In metric, Error for cell 82, zero volume: 0.000000"},
        {"a sentence that has ended",
         "Error in control file: Remove the F 37 data set.\nthen run again\n",
         "Error in control file: Remove the F 37 data set."},
        {"one line", "Error: cannot open file 'boogie.bed' for writing: Permission denied\n",
         "Error: cannot open file 'boogie.bed' for writing: Permission denied"},
        {"no error line: the last line", "first\nlast one\n\n", "last one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        Model m;
        m.run.dir = dir.path();
        dir.write("boogie", "earlier: Error that is not this one's\n");
        const std::uintmax_t mark = logMark(m);
        m.run.log.append(m.run.file("boogie"), c.logged);
        EXPECT_EQ(failureReason(m, mark), c.reason);
    }
}

// File > Read unstruc file with an F 65 too small for the channel's grid: the box has the whole
// reason with the advice to raise F 65.
TEST(RunReports, ReadUnstrucWithTooSmallF65ShowsTheWholeAdvice) {
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) {
        d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 Q") + "F 65 100 100 10 10 10 10\n");
    };
    auto run = test::runCase(setup);
    ASSERT_EQ(run->endCode, std::nullopt);
    ViewState v;
    const FileOutcome out = fileCommand(*run->m, v, 32774);
    ASSERT_EQ(out.failures.size(), 1u) << run->log();
    EXPECT_EQ(out.failures[0],
              "Error reading the 'unstruc' file: the allocated arrays are smaller than the data in the file. Increase "
              "the values on the F 65 data set in the control file and try again");
}

// A table that could not be opened is skipped and the writing goes on; when a later file then
// cannot be written in full and ends the command, the box names that file, not the skipped one.
TEST(RunReports, TheBoxNamesTheFileThatEndedTheWritingNotOneSkippedBefore) {
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    std::filesystem::create_directory(dir.path() / "beddata.sim");
    std::filesystem::create_symlink("/dev/full", dir.path() / "dosket");
    const std::string box = writeReported(m, [&m] {
        TextFile skipped(m.run.file("beddata.sim"));
        ASSERT_FALSE(skipped);
        TextFile table(m.run.file("dosket"));
        ASSERT_TRUE(table);
        table.printf("%d\n", 1);
        closeOrEnd(m, table, "dosket", -3);
    });
    EXPECT_EQ(box, "Error: cannot write the file 'dosket': No space left on device");
    EXPECT_NE(test::readFile(dir.path() / "boogie").find("Error: could not write the whole file 'dosket': No space left on device"),
              std::string::npos);
}

}  // namespace
}  // namespace vemto
