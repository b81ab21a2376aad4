// Naming files: the folder of a path, and the full path and system reason the messages give.
#include "files/FilePaths.h"
#include "files/LineList.h"
#include "files/ModelFile.h"
#include "files_support.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace modeshape::test {
namespace {

// --- The folder of a path ----------------------------------------------------------------------------

struct FolderCase {
    const char* path;
    const char* folder; // FolderOf
    const char* prefix; // FolderPrefix
};

TEST(FilePathsTest, TheFolderOfAPathAndWhatANameInItFollows) {
    const FolderCase cases[] = {
        {"model.dat", ".", ""},           {"/model.dat", "/", "/"},
        {"sub/model.dat", "sub", "sub/"}, {"/a/b/model.dat", "/a/b", "/a/b/"},
        {"./model.dat", ".", "./"},       {"../model.dat", "..", "../"},
        {"sub/", "sub", "sub/"},          {"", ".", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FolderPrefix(c.path), c.prefix);
    }
}

// --- Errors naming the file --------------------------------------------------------------------------

enum class Operation { Load, Save };

struct PathErrorCase {
    const char* name;
    Operation operation;
    const char* path; // inside the scratch folder, which holds the folder "dir" and the file "file.dat"
    int error;
};

TEST(FileErrorTest, MessagesNameTheFullPathAndTheSystemReason) {
    const PathErrorCase cases[] = {
        {"missing file", Operation::Load, "missing.dat", ENOENT},
        {"missing folder", Operation::Load, "nowhere/model.dat", ENOENT},
        {"a folder", Operation::Load, "dir", EISDIR},
        {"a file as folder", Operation::Load, "file.dat/model.dat", ENOTDIR},
        {"save into a missing folder", Operation::Save, "nowhere/model.dat", ENOENT},
        {"save onto a folder", Operation::Save, "dir", EISDIR},
        {"save into a file as folder", Operation::Save, "file.dat/model.dat", ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        fs::create_directory(folder.Path() / "dir");
        WriteBytes(folder / "file.dat", "2\r\n");
        const std::string path = folder / c.path;
        LineList lines;
        lines.Append("12");
        const std::string verb = c.operation == Operation::Load ? "open" : "create";
        try {
            if (c.operation == Operation::Load)
                LoadModel(path, lines);
            else
                lines.SaveToFile(path);
            ADD_FAILURE() << "expected an error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot " + verb + " file \"" + path + "\". " + Message(c.error));
        }
        // Nothing was left behind, and the folder and the file are as they were.
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"dir", "file.dat"}));
        EXPECT_TRUE(fs::is_empty(folder.Path() / "dir"));
        EXPECT_EQ(ReadBytes(folder / "file.dat"), "2\r\n");
    }
}

TEST(FileErrorTest, RelativePathsAreNamedInFull) {
    ScratchFolder folder;
    fs::create_directory(folder.Path() / "sub");
    const fs::path before = fs::current_path();
    fs::current_path(folder.Path());
    LineList lines;
    std::string loadMessage, saveMessage;
    try {
        lines.LoadFromFile("sub/../missing.dat");
    } catch (const Error& e) {
        loadMessage = e.what();
    }
    try {
        lines.SaveToFile("./gone/x.out");
    } catch (const Error& e) {
        saveMessage = e.what();
    }
    fs::current_path(before);
    EXPECT_EQ(loadMessage, "Cannot open file \"" + (folder / "missing.dat") + "\". " + Message(ENOENT));
    EXPECT_EQ(saveMessage, "Cannot create file \"" + (folder / "gone/x.out") + "\". " + Message(ENOENT));
}

} // namespace
} // namespace modeshape::test
