// Mounts that keep file locks on this machine, told from the mount table, and the table that
// reads only on them.

#include "course/mount_locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>

#include "course/table.h"
#include "course/tests/dbf_fixture.h"
#include "course/tests/fake_mount.h"

namespace course {
namespace {

using testing::FakeMount;
using testing::ReadAll;
using testing::ScratchFolder;

struct MountLine {
    const char* what;
    const char* line;
    // The option or type the reason names; null for a mount whose locks reach the server.
    const char* keptLocally;
};

// Lines as the kernel writes them, from Debian and Ubuntu machines.
const MountLine kLines[] = {
    {"NFSv4 by default",
     "38 22 0:52 / /srv/velorna rw,relatime shared:80 - nfs4 fileserver:/export/velorna "
     "rw,vers=4.2,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,"
     "sec=sys,clientaddr=192.168.1.20,local_lock=none,addr=192.168.1.10",
     nullptr},
    {"NFSv3 with the lock manager",
     "38 22 0:52 / /srv/velorna rw,relatime shared:80 - nfs fileserver:/export/velorna "
     "rw,vers=3,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,"
     "sec=sys,mountaddr=192.168.1.10,mountvers=3,mountport=20048,mountproto=udp,"
     "local_lock=none,addr=192.168.1.10",
     nullptr},
    {"NFSv3 nolock",
     "38 22 0:52 / /srv/velorna rw,relatime shared:80 - nfs fileserver:/export/velorna "
     "rw,vers=3,rsize=1048576,wsize=1048576,namlen=255,hard,nolock,proto=tcp,timeo=600,"
     "retrans=2,sec=sys,mountaddr=192.168.1.10,mountvers=3,mountport=20048,mountproto=udp,"
     "local_lock=all,addr=192.168.1.10",
     "nolock"},
    {"NFSv3 with local_lock=all only",
     "38 22 0:52 / /srv/velorna rw,relatime shared:80 - nfs fileserver:/export/velorna "
     "rw,vers=3,hard,proto=tcp,sec=sys,mountvers=3,mountproto=tcp,local_lock=all,"
     "addr=192.168.1.10",
     "local_lock=all"},
    {"NFSv4 local_lock=flock",
     "38 22 0:52 / /srv/velorna rw,relatime shared:80 - nfs4 fileserver:/export/velorna "
     "rw,vers=4.1,hard,proto=tcp,sec=sys,clientaddr=192.168.1.20,local_lock=flock,"
     "addr=192.168.1.10",
     "local_lock=flock"},
    {"NFSv4 local_lock=posix",
     "38 22 0:52 / /srv/velorna rw,relatime shared:80 - nfs4 fileserver:/export/velorna "
     "rw,vers=4.1,hard,proto=tcp,sec=sys,clientaddr=192.168.1.20,local_lock=posix,"
     "addr=192.168.1.10",
     "local_lock=posix"},
    {"CIFS with byte-range locks",
     "97 22 0:60 / /srv/velorna rw,relatime shared:70 - cifs //fileserver/velorna "
     "rw,vers=3.1.1,cache=strict,username=teacher,uid=1000,noforceuid,gid=1000,noforcegid,"
     "addr=192.168.1.10,file_mode=0755,dir_mode=0755,soft,nounix,serverino,mapposix,"
     "rsize=4194304,wsize=4194304,bsize=1048576,echo_interval=60,actimeo=1,closetimeo=1",
     nullptr},
    {"CIFS nobrl",
     "97 22 0:60 / /srv/velorna rw,relatime shared:70 - cifs //fileserver/velorna "
     "rw,vers=3.1.1,cache=strict,username=teacher,uid=1000,noforceuid,gid=1000,noforcegid,"
     "addr=192.168.1.10,file_mode=0755,dir_mode=0755,soft,nounix,serverino,mapposix,nobrl,"
     "rsize=4194304,wsize=4194304,bsize=1048576,echo_interval=60,actimeo=1,closetimeo=1",
     "nobrl"},
    {"smb3 with byte-range locks",
     "97 22 0:60 / /srv/velorna rw,relatime shared:70 - smb3 //fileserver/velorna "
     "rw,vers=3.1.1,cache=strict,username=teacher,uid=1000,gid=1000,addr=192.168.1.10,"
     "file_mode=0755,dir_mode=0755,soft,nounix,serverino,mapposix,rsize=4194304,"
     "wsize=4194304,bsize=1048576,echo_interval=60,actimeo=1",
     nullptr},
    {"smb3 nobrl",
     "97 22 0:60 / /srv/velorna rw,relatime shared:70 - smb3 //fileserver/velorna "
     "rw,vers=3.1.1,cache=strict,username=teacher,uid=1000,gid=1000,addr=192.168.1.10,"
     "file_mode=0755,dir_mode=0755,soft,nounix,serverino,mapposix,nobrl,rsize=4194304,"
     "wsize=4194304,bsize=1048576,echo_interval=60,actimeo=1",
     "nobrl"},
    {"sshfs",
     "101 22 0:64 / /srv/velorna rw,nosuid,nodev,relatime shared:75 - fuse.sshfs "
     "teacher@fileserver:/srv/velorna rw,user_id=1000,group_id=1000",
     "fuse.sshfs"},
    {"smbnetfs",
     "101 22 0:64 / /srv/velorna rw,nosuid,nodev,relatime shared:75 - fuse.smbnetfs smbnetfs "
     "rw,user_id=1000,group_id=1000",
     "fuse.smbnetfs"},
    {"a FUSE type nobody vouches for",
     "101 22 0:64 / /srv/velorna rw,nosuid,nodev,relatime shared:75 - fuse.unknownfs "
     "unknownfs rw,user_id=0,group_id=0,allow_other",
     "fuse.unknownfs"},
    {"GlusterFS",
     "101 22 0:64 / /srv/velorna rw,relatime shared:75 - fuse.glusterfs fileserver:/velorna "
     "rw,user_id=0,group_id=0,default_permissions,allow_other,max_read=131072",
     nullptr},
    {"NTFS on a local disk through FUSE",
     "101 22 8:17 / /srv/velorna rw,relatime shared:75 - fuseblk /dev/sdb1 "
     "rw,user_id=0,group_id=0,allow_other,blksize=4096",
     nullptr},
    {"ext4", "29 1 8:2 / /srv rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro", nullptr},
    {"tmpfs", "40 22 0:33 / /tmp rw,nosuid,nodev shared:18 - tmpfs tmpfs rw,size=8126464k",
     nullptr},
    {"overlay",
     "460 380 0:98 / / rw,relatime - overlay overlay rw,lowerdir=/var/lib/docker/overlay2/l/"
     "AB:/var/lib/docker/overlay2/l/CD,upperdir=/var/lib/docker/overlay2/x/diff,"
     "workdir=/var/lib/docker/overlay2/x/work",
     nullptr},
};

class MountLines : public ::testing::TestWithParam<MountLine> {};

TEST_P(MountLines, KeepLocksOnThisMachineOrNot) {
    const MountLine& line = GetParam();
    const std::vector<MountEntry> mounts = ParseMountInfo(line.line);
    ASSERT_EQ(mounts.size(), 1u);
    const std::optional<LocalLocks> local = LocalLocksOf(mounts[0]);
    if (line.keptLocally == nullptr) {
        EXPECT_FALSE(local) << local->type << " " << local->option;
        return;
    }
    ASSERT_TRUE(local);
    const std::string named = local->option.empty() ? local->type : local->option;
    EXPECT_EQ(named, line.keptLocally);
    EXPECT_NE(LocalLocksReason(*local, "/srv/velorna/Info").find(line.keptLocally),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(RealSystems, MountLines, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<MountLine>& line) {
                             std::string name;
                             for (const char* c = line.param.what; *c != '\0'; ++c) {
                                 const bool plain = (*c >= 'a' && *c <= 'z') ||
                                                    (*c >= 'A' && *c <= 'Z') ||
                                                    (*c >= '0' && *c <= '9');
                                 if (plain) name += *c;
                             }
                             return name;
                         });

const char kMachine[] =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "23 22 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8127628k,mode=755\n"
    "38 22 0:52 / /srv/velorna rw,relatime shared:80 - nfs4 fileserver:/export/velorna "
    "rw,vers=4.2,hard,proto=tcp,sec=sys,local_lock=none,addr=192.168.1.10\n"
    "39 38 0:53 / /srv/velorna/Info/img rw,relatime shared:81 - fuse.sshfs "
    "pictures:/srv/pictures rw,user_id=0,group_id=0\n"
    "120 22 0:52 /Info /home/teacher/course rw,relatime shared:80 - nfs4 "
    "fileserver:/export/velorna rw,vers=4.2,hard,proto=tcp,sec=sys,local_lock=none\n"
    "131 22 0:61 / /media/teacher/Курс\\040ЭВМ rw,nosuid,nodev,relatime shared:90 - "
    "fuse.sshfs teacher@fileserver:/srv/курс\\040ЭВМ rw,user_id=1000,group_id=1000\n"
    "not a mount line\n"
    "140 38 0:70 / /srv/velorna rw,relatime shared:95 - cifs //fileserver/velorna "
    "rw,vers=3.1.1,nobrl,actimeo=1\n";

TEST(MountOf, TakesTheLongestMountPointThatHoldsThePath) {
    const std::vector<MountEntry> mounts = ParseMountInfo(kMachine);
    ASSERT_EQ(mounts.size(), 7u) << "the malformed line is left out";
    const auto typeAt = [&](std::string_view path) {
        const MountEntry* entry = MountOf(mounts, path);
        return entry == nullptr ? std::string("(none)") : entry->type;
    };
    EXPECT_EQ(typeAt("/home/teacher/notes"), "ext4");
    EXPECT_EQ(typeAt("/srv/velornaOld/Info"), "ext4") << "a mount point is a whole folder";
    EXPECT_EQ(typeAt("/srv/velorna/Info/img/1.png"), "fuse.sshfs");
    EXPECT_EQ(typeAt("/srv/velorna/Info/imgs"), "cifs");
    EXPECT_EQ(typeAt("/home/teacher/course/table.dbf"), "nfs4") << "a bind mount";
    EXPECT_EQ(typeAt("/home/teacher/course"), "nfs4");
    EXPECT_EQ(typeAt("relative/path"), "(none)");
}

TEST(MountOf, TakesTheLastOfMountsOnOneFolder) {
    const std::vector<MountEntry> mounts = ParseMountInfo(kMachine);
    const MountEntry* entry = MountOf(mounts, "/srv/velorna/Info/table.dbf");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, "cifs") << "mounted over the NFS share";
    EXPECT_EQ(LocalLocksOf(*entry)->option, "nobrl");
}

TEST(MountOf, DecodesTheKernelsEscapes) {
    const std::vector<MountEntry> mounts = ParseMountInfo(kMachine);
    const MountEntry* entry = MountOf(mounts, "/media/teacher/Курс ЭВМ/Info");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mountPoint, "/media/teacher/Курс ЭВМ");
    EXPECT_EQ(entry->source, "teacher@fileserver:/srv/курс ЭВМ");
    EXPECT_EQ(MountOf(mounts, "/media/teacher/Курс\\040ЭВМ/Info")->type, "ext4");
    EXPECT_EQ(ParseMountInfo("1 0 0:1 / /a\\134b rw - tmpfs x rw")[0].mountPoint, "/a\\b");
}

TEST(MountOf, PrefersTheMountOfThePathsDevice) {
    // /mnt/a/b was mounted first, then /mnt/a over its parent: the path now lies on 8:2.
    const std::vector<MountEntry> mounts = ParseMountInfo(
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "50 22 0:64 / /mnt/a/b rw - fuse.sshfs host:/x rw,user_id=0,group_id=0\n"
        "51 22 8:2 / /mnt/a rw - ext4 /dev/sda2 rw\n");
    EXPECT_EQ(MountOf(mounts, "/mnt/a/b/Info", DeviceNumber{8, 2})->type, "ext4");
    EXPECT_EQ(MountOf(mounts, "/mnt/a/b/Info", DeviceNumber{0, 64})->type, "fuse.sshfs");
    EXPECT_EQ(MountOf(mounts, "/mnt/a/b/Info")->type, "fuse.sshfs");
    EXPECT_EQ(MountOf(mounts, "/mnt/a/b/Info", DeviceNumber{0, 99})->type, "fuse.sshfs")
        << "a device no line has (a btrfs subvolume) leaves the mount points to decide";
}

TEST(LocalLocksReason, SaysWhatTheMountDoesAndTheWayOut) {
    const std::string hint =
        " Если таблицу меняет только эта копия программы, запустите её с параметром "
        "--single-writer.";
    EXPECT_EQ(LocalLocksReason({"cifs", "nobrl"}, "/srv/velorna/Info/"),
              "Папка «/srv/velorna/Info» подключена по SMB с параметром nobrl: блокировки не "
              "доходят до сервера, и изменения таблицы могли бы затереть чужие." +
                  hint);
    EXPECT_EQ(LocalLocksReason({"nfs", "local_lock=all"}, "/srv/Info"),
              "Папка «/srv/Info» подключена по NFS с параметром local_lock=all (так ядро "
              "показывает и nolock): блокировки не доходят до сервера, и изменения таблицы "
              "могли бы затереть чужие." +
                  hint);
    EXPECT_EQ(LocalLocksReason({"fuse.sshfs", ""}, "/srv/Info"),
              "Папка «/srv/Info» подключена через FUSE как fuse.sshfs: эта файловая система не "
              "передаёт блокировки серверу, и изменения таблицы могли бы затереть чужие." +
                  hint);
    EXPECT_EQ(LocalLocksReason({"fuse.unknownfs", ""}, "/srv/Info"),
              "Папка «/srv/Info» подключена через FUSE как fuse.unknownfs: неизвестно, передаёт "
              "ли эта файловая система блокировки серверу, а без них изменения таблицы могли "
              "бы затереть чужие." +
                  hint);
}

// The system's sources replaced for one test.
class Sources : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ActiveMountSources(); }
    void TearDown() override { ActiveMountSources() = saved_; }
    void Put(std::optional<std::string> mountInfo, std::int64_t type) {
        mountInfoReads = 0;
        ActiveMountSources().mountInfo = [this, mountInfo] {
            ++mountInfoReads;
            return mountInfo;
        };
        ActiveMountSources().pathFacts = [type](const std::string& path) {
            return std::optional<PathFacts>(PathFacts{path, type, {0, 64}});
        };
    }
    int mountInfoReads = 0;

private:
    MountSources saved_;
};

TEST_F(Sources, ALocalFileSystemIsToldByStatfsAlone) {
    Put("50 22 0:64 / /srv rw - fuse.sshfs host:/x rw", EXT4_SUPER_MAGIC);
    EXPECT_FALSE(LocalLocksAt("/srv/Info/table.dbf"));
    EXPECT_EQ(mountInfoReads, 0);
}

TEST_F(Sources, AMountTableThatCannotBeReadLeavesOnlyFuseSuspect) {
    Put(std::nullopt, FUSE_SUPER_MAGIC);
    ASSERT_TRUE(LocalLocksAt("/srv/Info/table.dbf"));
    EXPECT_EQ(LocalLocksAt("/srv/Info/table.dbf")->type, "fuse");
    Put(std::nullopt, NFS_SUPER_MAGIC);
    EXPECT_FALSE(LocalLocksAt("/srv/Info/table.dbf"));
    Put("22 1 8:1 / /other rw - ext4 /dev/sda1 rw", FUSE_SUPER_MAGIC);
    EXPECT_EQ(LocalLocksAt("/srv/Info/table.dbf")->type, "fuse") << "no line holds the path";
}

TEST_F(Sources, TheMountTableNamesTheMount) {
    Put(kMachine, CIFS_SUPER_MAGIC);
    EXPECT_EQ(LocalLocksAt("/srv/velorna/Info/table.dbf")->option, "nobrl");
    Put(kMachine, NFS_SUPER_MAGIC);
    EXPECT_FALSE(LocalLocksAt("/home/teacher/course/table.dbf"));
}

TEST(SystemSources, ReadThisMachinesMounts) {
    const std::optional<std::string> text = ActiveMountSources().mountInfo();
    ASSERT_TRUE(text);
    const std::vector<MountEntry> mounts = ParseMountInfo(*text);
    ASSERT_FALSE(mounts.empty());
    const std::optional<PathFacts> facts = ActiveMountSources().pathFacts("/proc/self/..");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->realPath, "/proc");
    const MountEntry* proc = MountOf(mounts, facts->realPath, facts->device);
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->type, "proc");
    EXPECT_FALSE(ActiveMountSources().pathFacts("/no/such/path"));
}

class TableOnMount : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = folder.Write(
        "table.dbf", testing::BuildDbf(testing::CourseRawFields(),
                                       {testing::TheoryRecord("1", "0", "Ports", "")}));
};

TEST_F(TableOnMount, ThatKeepsLocksHereIsOpenedForReadingOnly) {
    const FakeMount mount(folder.Path(""), "cifs", "rw,vers=3.1.1,nobrl");
    const std::string before = ReadAll(path);
    Table table;
    table.Open(path);
    EXPECT_TRUE(table.ReadOnly());
    ASSERT_TRUE(table.LocksStayLocal());
    EXPECT_EQ(table.LocksStayLocal()->option, "nobrl");
    EXPECT_EQ(table.ReadOnlyReason(), LocalLocksReason({"cifs", "nobrl"}, folder.Path("")));
    EXPECT_EQ(table.AsString("teory"), "Ports");
    try {
        table.Edit();
        FAIL() << "a read-only table took an edit";
    } catch (const TableError& error) {
        EXPECT_NE(std::string(error.what()).find("nobrl"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadAll(path), before);
    table.Close();
    EXPECT_FALSE(table.LocksStayLocal());
}

TEST_F(TableOnMount, IsWrittenBySingleWriter) {
    const FakeMount mount(folder.Path(""), "fuse.sshfs", "rw,user_id=0,group_id=0");
    Table table;
    table.SetSingleWriter(true);
    table.Open(path);
    EXPECT_FALSE(table.ReadOnly());
    EXPECT_EQ(table.ReadOnlyReason(), "");
    ASSERT_TRUE(table.LocksStayLocal());
    EXPECT_EQ(table.LocksStayLocal()->type, "fuse.sshfs");
    table.Edit();
    table.SetField("teory", "Порты ПК");
    table.Post();
    Table other;
    other.SetSingleWriter(true);
    other.Open(path);
    EXPECT_EQ(other.AsString("teory"), "Порты ПК");
}

TEST_F(TableOnMount, ThatPassesLocksOnIsWritten) {
    const FakeMount mount(folder.Path(""), "nfs4", "rw,vers=4.2,local_lock=none");
    Table table;
    table.Open(path);
    EXPECT_FALSE(table.ReadOnly());
    EXPECT_FALSE(table.LocksStayLocal());
}

TEST_F(TableOnMount, LeavesAStudentsReasonAsItWas) {
    const FakeMount mount(folder.Path(""), "fuse.sshfs", "rw,user_id=0,group_id=0");
    Table student([](const std::string& file, int flags, unsigned mode) {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return ::open(file.c_str(), flags, static_cast<mode_t>(mode));
    });
    student.Open(path);
    EXPECT_TRUE(student.ReadOnly());
    EXPECT_EQ(student.ReadOnlyReason(), "Нет права на запись в файл.");
    EXPECT_FALSE(student.LocksStayLocal());
}

}  // namespace
}  // namespace course
