// Loading the trajectory files into the trajectory table: the global rows
// at every level load, then the level's own; the orientations rewritten
// once, path points raised, hideouts and attack positions handed to the AI.
#include "resources/level/trajectories.h"

#include "characters/cachettes.h"
#include "characters/perso.h"
#include "platform/path_resolver.h"
#include "resources/archive_manager.h"
#include "platform/ascii.h"
#include "resources/data_file.h"
#include "resources/gen_file.h"
#include "script/script_lists.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>

TrajectEntry TrajectTable[kTrajectRowCount];
static_assert(std::size(TrajectTable) == 250);

int GlobalTrajectCount = 0;
int LevelTrajectOffset = 0;
int TrajectTotalCount = 0;

namespace {
std::set<int> ReportedMissingRows;
}  // namespace

std::string TrajectEntry::Name() const {
  if (!HasFile()) return std::string();
  const char* text = reinterpret_cast<const char*>(file.data() + kTotHideoutParamOffset);
  size_t n = 0;
  while (n < kTotColourOffset - kTotHideoutParamOffset && text[n]) ++n;
  return std::string(text, n);
}

namespace {

void ReportBadVersion(const std::string& path) {
  DebugStream << "BUG VERSION TRAJECTOIRE : " << path << '\n';
}

// The file's bytes when they hold a whole trajectory; otherwise the file is
// reported on the debug stream and nothing is returned.
std::optional<std::vector<uint8_t>> ReadTrajectFile(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = ReadDataFile(path);
  if (!bytes) {
    DebugStream << "Trajectory " << path << " skipped: unreadable\n";
    return std::nullopt;
  }
  // The spare zero byte ReadDataFile adds is not the file's.
  std::string wrong = CheckTotBytes(bytes->data(), bytes->size() - 1);
  if (!wrong.empty()) {
    DebugStream << "Trajectory " << path << " skipped: " << wrong << '\n';
    return std::nullopt;
  }
  return bytes;
}

// A global row: kind 257 or 256 when the file is there and whole.
void LoadGlobalRow(int row, uint16_t kind, const std::string& path, int& badVersion) {
  if (GetDataFileSize(path) == 0) return;
  std::optional<std::vector<uint8_t>> bytes = ReadTrajectFile(path);
  if (!bytes) return;
  TrajectEntry& t = TrajectTable[row];
  t.kind = kind;
  t.loaded = 1;
  t.file = std::move(*bytes);
  if (!IsKnownTotVersion(t.Version())) {
    ReportBadVersion(path);
    badVersion = 1;
  }
}

bool HasTotExtension(const std::string& path) {
  return path.size() >= 4 && EqualsNoCaseAscii(std::string_view(path).substr(path.size() - 4), ".TOT");
}

// The .TOT files of a level directory on the disk, in name order.
std::vector<std::string> ListDiskTrajects(const std::string& directory) {
  std::vector<std::string> names;
  std::optional<std::string> host = platform::ResolveGamePath(directory);
  if (!host) return names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(*host, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && HasTotExtension(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void InitAllTraject() {
  ArchiveManager& archives = TheArchiveManager();
  archives.SelectArchive("Trajects");
  ReleaseAllTrajects();
  GlobalTrajectCount = int(TrajectIndexList.size());
  if (GlobalTrajectCount >= kTrajectRowCount) RaiseGameError(0, "(InitAllTraject) MAX_INIT_TRAJ REACH!!!");
  int badVersion = 0;
  for (int row = 0; row < GlobalTrajectCount; ++row)
    LoadGlobalRow(row, kTrajectFromIndexList, "DATAS/TRAJECT/" + TrajectIndexList[row] + ".TOT", badVersion);

  GenFile gen;
  gen.Open("DATAS/GENs/TRAJECT.GEN");
  archives.SelectArchive("Trajects");
  const char* directoryValue = gen.GetStringOrNull("DIRECTORY");
  const std::string directory = directoryValue ? directoryValue : "";
  const bool hasDirectory = directoryValue != nullptr;
  // A negative count would hand the level's rows over to global ones.
  const int m = std::max(gen.GetInt("MAX_TRAJECT", 0), 0);
  if (GlobalTrajectCount + m >= kTrajectRowCount)
    RaiseGameError(0, "(InitAllTraject) MAX_INIT_TRAJ REACH!!!");
  if (m > 0 && !hasDirectory) RaiseGameError(0, "(InitAllTraject) DIRECTORY missing in DATAS/GENs/TRAJECT.GEN");
  for (int i = 0; i < m; ++i) {
    gen.SelectSection("TRAJECT", i);  // absent: the previous section stays
    const std::string name = gen.GetString("FILENAME", "");
    LoadGlobalRow(GlobalTrajectCount + i, kTrajectFromGen, directory + name + ".TOT", badVersion);
  }
  gen.Close();
  if (badVersion) RaiseGameError(0, "(InitAllTraject) BAD VERSION NUMBER ON TRAJECT(s) !!!");
  TrajectTotalCount = GlobalTrajectCount + m;
  NormalizeTrajectQuats(0, TrajectTotalCount);
}

void InitLevelTrajects(int level) {
  const int first = TrajectTotalCount;
  LevelTrajectOffset = first;
  ResetCachetteCounts();
  int badVersion = 0;
  ArchiveManager& archives = TheArchiveManager();
  archives.SelectArchive("");  // none
  const std::string archivePath = "Datas/Trajs" + std::to_string(level) + ".gtz";
  archives.AddArchive("Leveltrajs", archivePath, "");
  archives.SelectArchive("Leveltrajs");
  ArchiveTree& tree = *archives.CurrentTree();
  std::string path;
  if (const ArchiveEntry* entry = tree.FirstEntry(path)) {
    for (; entry; entry = tree.NextEntry(entry, path)) {
      // Every entry by its full path: the walk's first path is relative to
      // the archive's top directory.
      path = ArchiveTree::FullPath(*entry);
      if (HasTotExtension(path)) LoadOneLevelTraject(badVersion, path);
    }
  } else {
    const std::string directory = "Datas/Trajs" + std::to_string(level) + "/";
    for (const std::string& name : ListDiskTrajects(directory)) LoadOneLevelTraject(badVersion, directory + name);
  }
  if (badVersion) RaiseGameError(0, "(InitLevelTrajects) BAD VERSION NUMBER ON TRAJECT(s) !!!");
  NormalizeTrajectQuats(first, TrajectTotalCount - first);
}

void LoadOneLevelTraject(int& badVersion, const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = ReadTrajectFile(path);
  if (!bytes) return;
  const int row = TrajectTotalCount < 1 ? 0 : TrajectTotalCount;
  TrajectTotalCount = row + 1;
  if (TrajectTotalCount >= kTrajectRowCount) RaiseGameError(0, "(LoadOneLevelTraject) MAX_INIT_TRAJ REACHED!!!");
  TrajectEntry& t = TrajectTable[row];
  t.file = std::move(*bytes);
  t.kind = kTrajectOther;
  switch (t.Colour()) {
    case kTotColourAttackPositions:
      t.kind = kTrajectAttackPositions;
      InitAttackPosFromTraject(row);
      break;
    case kTotColourHideouts:
    case kTotColourHideoutsAlt:
      t.kind = kTrajectHideouts;
      InitCachettesFromTraject(row);
      break;
    case kTotColourPath: {
      const int n = t.PointCount();
      bool closed = true;
      if (n > 1) {
        const Vec3 a = t.Position(0), b = t.Position(n - 1);
        closed = a.x == b.x && a.y == b.y && a.z == b.z;
      }
      t.kind = closed ? kTrajectClosedPath : kTrajectOpenPath;
      LowerTrajectPoints(row);
      break;
    }
    default: break;
  }
  t.loaded = 1;
  if (!IsKnownTotVersion(t.Version())) {
    badVersion = 1;
    ReportBadVersion(path);
  }
}

void NormalizeTrajectQuats(int first, int count) {
  for (int row = std::max(first, 0); row < first + count && row < kTrajectRowCount; ++row) {
    TrajectEntry& t = TrajectTable[row];
    if (!t.loaded || !t.HasFile()) continue;
    for (int p = 0; p < t.PointCount(); ++p) {
      const float w = t.PointWord(p, kTotOrientationWord), x = t.PointWord(p, kTotOrientationWord + 1),
                  y = t.PointWord(p, kTotOrientationWord + 2), z = t.PointWord(p, kTotOrientationWord + 3);
      const float norm = std::sqrt(w * w + x * x + y * y + z * z);
      // A zero rotation (damaged point) becomes the identity, not NaNs.
      const float s = norm > 0.0f ? 1.0f / norm : 0.0f;
      t.SetPointWord(p, kTotOrientationWord, -x * s);
      t.SetPointWord(p, kTotOrientationWord + 1, -y * s);
      t.SetPointWord(p, kTotOrientationWord + 2, -z * s);
      t.SetPointWord(p, kTotOrientationWord + 3, norm > 0.0f ? w * s : 1.0f);
    }
  }
}

void LowerTrajectPoints(int row) {
  TrajectEntry& t = TrajectTable[row];
  for (int p = 0; p < t.PointCount(); ++p)
    t.SetPointWord(p, kTotPositionWord + 1, t.PointWord(p, kTotPositionWord + 1) - 20.0f);
}

void ReleaseAllTrajects() {
  for (TrajectEntry& t : TrajectTable) {
    if (!t.loaded) continue;
    t.file.clear();
    t.file.shrink_to_fit();
    t.loaded = 0;
  }
  ReportedMissingRows.clear();
  ClearTrajectoryPlayers();
}

bool FirstMissingTrajectNotice(int row) { return ReportedMissingRows.insert(row).second; }

void ClearTrajectoryPlayers() {
  for (TrajectoryPlayer& p : TrajectoryPlayers) p.active = 0;
}

void ReleaseLevelTrajects() {
  DeleteAllCachettes();
  for (int row = 0; row < kLevelTrajectScanRows; ++row) {
    TrajectEntry& t = TrajectTable[row];
    if (t.kind != kTrajectHideouts && t.kind != kTrajectOpenPath && t.kind != kTrajectClosedPath &&
        t.kind != kTrajectAttackPositions)
      continue;
    --TrajectTotalCount;
    t.file.clear();
    t.file.shrink_to_fit();
    t.kind = kTrajectOther;
    t.loaded = 0;  // a row without its file is not loaded
  }
  TheArchiveManager().CloseArchive("Leveltrajs");
}
