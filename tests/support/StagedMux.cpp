/*
 * Muxes pairs in passes over files, each of which closes its file before the next one opens it by
 * path. The copy yields the offsets where the inputs begin, the index pass turns them into spans
 * holding each input's streams, and the spans yield the plan for renumbering the packs. The colour
 * pass comes last, since it reads the renumbered packs and edits the warnings left by the index
 * pass, which it finds by their text. The passes write to the names held by PendingOutputs until
 * Commit. StagedMux holds the outputs and the disabled controls outside the passes, so that it can
 * drop both when one of them throws.
 */
#include "support/StagedMux.h"

#include <algorithm>
#include <new>
#include <optional>

#include "core/ControlsDisabled.h"
#include "core/Errors.h"
#include "core/Messages.h"
#include "core/ReportText.h"
#include "index/CountStreams.h"
#include "index/PictureSettings.h"
#include "index/WriteIndexHeader.h"
#include "io/File.h"
#include "io/IoError.h"
#include "io/PendingOutputs.h"
#include "mux/KeepColours.h"
#include "mux/MuxWarnings.h"
#include "subdata/MuxSubData.h"
#include "subdata/SubstreamsPresent.h"
#include "vobsub/IndexFields.h"
#include "vobsub/IndexLines.h"
#include "vobsub/PackLayout.h"
#include "vobsub/SubFileLookup.h"

namespace braidwell::testing {
namespace {

using vobsub::kPackSize;
// The pack size as a signed 64-bit number, so that it mixes with file offsets without changing
// their sign.
constexpr auto kPack = static_cast<std::int64_t>(kPackSize);

// The mode decides between a new file and adding to the end. The file is closed before returning
// because the next stage opens it again by its path.
void WriteText(const std::string& path, const std::string& text, File::Mode mode) {
  File file(path, mode);
  file.WriteAll({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  file.Close();
}

std::string ReadText(const std::string& path) { return vobsub::ReadIndexText(path).bytes; }

void SetStatus(Window& window, std::string_view text) {
  window.SetStatusText(text);
  window.Repaint();
}

// Every pack of [begin, end) of `file`, with `visit` changing its substream
// number in place.
template <typename Visit>
void VisitPacks(File& file, std::int64_t begin, std::int64_t end, Progress& progress, Visit visit) {
  // One buffer serves all packs. The loop's condition admits whole packs only, so a shorter rest
  // at the end of the range is left as it is.
  std::vector<std::uint8_t> pack(kPackSize);
  for (std::int64_t at = begin; at + kPack <= end; at += kPack) {
    // The window gets its turn at the first pack and then at every 512th, so a long file does not
    // hold up its messages.
    if ((at - begin) / kPack % 512 == 0) progress.ProcessMessages();
    // The range is expected to lie inside the file, so a short read is an error and not the end of
    // the loop.
    if (file.ReadFullAt(pack, at) < pack.size()) throw IoError::ReadBeyondEnd(file.path());
    const auto offset = vobsub::SubstreamOffset(std::span(pack).template first<kPackSize>());
    if (!offset) continue;
    std::uint8_t& number = pack[*offset];
    const std::uint8_t before = number;
    visit(number);
    // Only the one changed byte is written back, and nothing at all when the visitor left the
    // number alone.
    if (number != before) file.WriteAllAt({&number, 1}, at + *offset);
  }
}

// The streams of every input appended to the merged index, with the warnings
// of the header settings that differ, decided on their text.
std::vector<vobsub::InputSpan> AppendInputs(const PathTable& idx_paths,
                                            std::span<const int> stream_counts,
                                            std::span<const std::int64_t> starts,
                                            const std::string& merged_idx,
                                            std::vector<std::string>& warnings,
                                            Progress& progress) {
  std::vector<vobsub::InputSpan> spans;
  int streams_before = 0;
  index::PictureSettings first;
  std::vector<std::string> unread;  // said before the settings that differ
  for (std::size_t i = 0; i < stream_counts.size(); ++i) {
    // `starts` holds one entry more than there are inputs, so the end of the last span can be read
    // like the others.
    vobsub::InputSpan span{starts[i], starts[i + 1], {}, {}};
    for (auto& stream : AppendStreamBlocksFile(idx_paths[i], merged_idx, streams_before,
                                               static_cast<std::int32_t>(starts[i]), progress)) {
      span.streams.push_back({stream.number, stream.declared_index, std::move(stream.fileposes)});
    }
    const auto merged = static_cast<int>(span.streams.size());
    // Fewer streams came out of the index than were counted in it. An input with a count of 0 is
    // left out here because RunStaged has its own warning for it.
    if (stream_counts[i] > 0 && merged < stream_counts[i]) {
      MuxWarning warning;
      warning.kind = MuxWarning::Kind::kStreamsUnread;
      warning.input = i;
      warning.lines = {merged, stream_counts[i]};
      unread.push_back(MuxWarningText(warning, idx_paths));
    }
    spans.push_back(std::move(span));
    // Numbering goes on from the count and not from the streams actually merged: after an input
    // with 3 counted and 2 merged, the next one still starts from 3.
    streams_before += stream_counts[i];
    const index::PictureSettings settings =
        index::ReadPictureSettings(vobsub::ReadIndexText(idx_paths[i]), progress);
    // The first input's settings are the measure for all the others, so it is never compared
    // itself.
    if (i == 0) {
      first = settings;
      continue;
    }
    // A differing palette and a differing size share one warning, whose flags choose the wording.
    // PaletteWarning builds the same text again to find it, so both must keep passing the same
    // arguments.
    if (settings.palette != first.palette || settings.size != first.size) {
      warnings.push_back(PictureSettingsWarning(idx_paths[i], settings.palette != first.palette,
                                                settings.size != first.size));
    }
    if (index::CustomColoursDiffer(first, settings))
      warnings.push_back(CustomColoursWarning(idx_paths[i]));
  }
  // Put in front only now, so that the unread streams of every input come before the settings of
  // any.
  warnings.insert(warnings.begin(), unread.begin(), unread.end());
  return spans;
}

// Finds the warning AppendInputs made for input `i` by building its text again with the palette
// flag set. Returns end() when there is none. As the wording depends on the size too, callers must
// try both values of `size_differs`.
std::vector<std::string>::iterator PaletteWarning(const PathTable& idx_paths, std::size_t i,
                                                  bool size_differs,
                                                  std::vector<std::string>& warnings) {
  return std::find(warnings.begin(), warnings.end(),
                   PictureSettingsWarning(idx_paths[i], true, size_differs));
}

// The warnings after the colours were kept: a palette that differs no longer
// means other colours.
void SayColoursKept(const PathTable& idx_paths, const std::vector<InputPictures>& inputs,
                    const KeptColours* kept, std::vector<std::string>& warnings) {
  // `kept` is null when the palettes turned out equal and no colours had to be fitted. `named`
  // opens its bracket with the first input listed, as in " (a.idx: 2, b.idx: 1", and the bracket
  // is closed when the warning is put together.
  if (kept != nullptr && kept->merged.not_fitted > 0) {
    std::string named;
    for (std::size_t i = 0; i < kept->merged.not_fitted_by_input.size(); ++i) {
      const int count = kept->merged.not_fitted_by_input[i];
      if (count > 0)
        named += (named.empty() ? " (" : ", ") + idx_paths[i] + ": " + std::to_string(count);
    }
    warnings.push_back("the inputs show " + std::to_string(kept->merged.colours_shown) +
                       " colours and a pair holds 16: " + std::to_string(kept->merged.not_fitted) +
                       " are shown in the nearest of them" + (named.empty() ? "" : named + ")"));
  }
  // Starts at 1 because the first input has no such warning. One that names palette and size is
  // reworded to the size alone, in its old place, and one that names only the palette is removed.
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    if (const auto old = PaletteWarning(idx_paths, i, true, warnings); old != warnings.end()) {
      *old = PictureSettingsWarning(idx_paths[i], false, true);
    } else if (const auto only = PaletteWarning(idx_paths, i, false, warnings);
               only != warnings.end()) {
      warnings.erase(only);
    }
  }
  // Each input gets one warning at most, which names its first unreadable line and counts the
  // rest: with three lines it says "2 more".
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::vector<int>& lines = inputs[i].unreadable_lines;
    if (lines.empty()) continue;
    std::string text = idx_paths[i] + " line " + std::to_string(lines.front()) +
                       ": its picture cannot be read, so its colour numbers are left as they are";
    if (lines.size() > 1) {
      text += " (the same holds for " + std::to_string(lines.size() - 1) + " more)";
    }
    warnings.push_back(std::move(text));
  }
}

// Rewrites the first "palette:" line of the finished index's header.
void WritePaletteLine(const std::string& merged_idx, const vobsub::Palette& palette) {
  std::string text = ReadText(merged_idx);
  std::size_t at = 0;
  while (at < text.size()) {
    // On a last line without a newline, find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line(text.data() + at, end - at);
    // The header ends at the first id line. Returning here skips the write, so an index without a
    // palette line ahead of its streams stays untouched.
    if (line.starts_with("id:")) return;
    if (line.starts_with("palette:")) {
      // A carriage return is left outside the replaced range, so the line keeps its ending. The
      // replacement makes `line` a stale view of `text`, so nothing may use it afterwards.
      const std::size_t value_end = line.ends_with('\r') ? end - 1 : end;
      text.replace(at, value_end - at, "palette: " + vobsub::FormatPalette(palette));
      break;
    }
    at = end + 1;
  }
  WriteText(merged_idx, text, File::Mode::kCreate);
}

// Reads the pictures back from the merged .sub, rewrites their colour bytes in
// place and the merged palette, and says so in `warnings`.
void KeepColoursAfterCopy(const PathTable& idx_paths, std::span<const std::int64_t> starts,
                          const std::string& merged_sub, const std::string& merged_idx,
                          std::vector<std::string>& warnings, Progress& progress) {
  const std::size_t count = starts.size() - 1;
  bool any_palette_warning = false;
  // Without a palette warning from the index pass no colours can be at odds, and the pictures need
  // not be read. Both wordings are looked for, with and without the size.
  for (std::size_t i = 1; i < count; ++i) {
    any_palette_warning = any_palette_warning ||
                          PaletteWarning(idx_paths, i, false, warnings) != warnings.end() ||
                          PaletteWarning(idx_paths, i, true, warnings) != warnings.end();
  }
  if (!any_palette_warning) return;
  std::vector<vobsub::IndexText> texts;
  std::vector<vobsub::Palette> palettes;
  for (std::size_t i = 0; i < count; ++i) {
    texts.push_back(vobsub::ReadIndexText(idx_paths[i]));
    const index::PictureSettings settings = index::ReadPictureSettings(texts.back(), progress);
    const auto palette = settings.palette
                             ? vobsub::ParsePalette(vobsub::SplitList(*settings.palette))
                             : std::nullopt;
    // One input without a readable palette stops the whole step before anything is changed, and
    // the warnings about palettes then stand.
    if (!palette) return;
    palettes.push_back(*palette);
  }
  // Palettes can differ as text and still parse to the same colours. Then only the warnings are
  // corrected, with empty pictures, so no line is called unreadable.
  if (!PalettesDiffer(palettes)) {
    SayColoursKept(idx_paths, std::vector<InputPictures>(count), nullptr, warnings);
    return;
  }
  const vobsub::SubPart merged{merged_sub, 0, {}, {}};
  std::vector<InputPictures> inputs;
  {
    // The block ends the reader's life before the same file is opened for writing below.
    vobsub::LaidOutSub merged_read({&merged, 1});
    inputs = ReadInputPictures(merged_read, ReadPictureLines(texts, starts), palettes, progress);
  }
  const KeptColours kept = KeepInputColours(inputs);
  File sub(merged_sub, File::Mode::kReadWrite);
  // The first input's pictures keep their bytes, so its patches are not applied. Offsets count
  // from the start of the merged .sub, and each patch replaces a single byte there.
  for (std::size_t i = 1; i < count; ++i) {
    for (const subdata::BytePatch& patch : kept.patches[i]) {
      sub.WriteAllAt({&patch.value, 1}, patch.offset);
    }
  }
  sub.Close();
  WritePaletteLine(merged_idx, kept.merged.palette);
  SayColoursKept(idx_paths, inputs, &kept, warnings);
}

// Runs the passes in their order and returns the warnings in the order shown. `outputs` and
// `controls` belong to the caller and are filled here as soon as they are needed, so that after a
// throw the caller can tell how far the mux got.
std::vector<std::string> RunStaged(const std::vector<std::string>& inputs, Window& window,
                                   bool keep_first_palette, std::optional<PendingOutputs>& outputs,
                                   std::optional<ControlsDisabled>& controls) {
  MuxTables tables;
  std::vector<int> stream_counts;
  int streams = 0;
  // Paths and stream counts are settled before the controls are disabled and the outputs named, so
  // an input that fails here leaves neither to undo.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    tables.IdxPaths[i] = inputs[i];
    tables.SubPaths[i] = vobsub::FindSubPath(inputs[i]);
    stream_counts.push_back(index::CountStreams(inputs[i], window));
    streams += stream_counts.back();
  }
  controls.emplace(window);
  SetStatus(window, "Muxing *.SUB...");
  outputs.emplace(ReplaceExtension(inputs.front(), ".Muxed.sub"),
                  ReplaceExtension(inputs.front(), ".Muxed.idx"));
  std::vector<subdata::OpenedSub> subs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    subs.push_back(subdata::OpenSub(tables.SubPaths[i]));
  }
  // The empty changes leave each input's packs as they are. The call also fills StreamOffsets, on
  // which the spans, the positions in the index and the colour pass all rest.
  subdata::MuxSubData(
      subs, outputs->TempSub(), [](int) { return subdata::InputChanges{}; }, tables.StreamOffsets,
      window);
  SetStatus(window, "Subtitles muxed now wait for the idx generation");
  WriteIndexHeaderFile(tables.IdxPaths[0], outputs->TempIdx(), window);
  SetStatus(window, "IDX Generated");
  std::vector<std::int64_t> starts;
  // The offsets are read from entry 1 on, one more than there are inputs. Two inputs use entries
  // 1, 2 and 3, which make the spans from 1 to 2 and from 2 to 3.
  for (std::size_t i = 0; i <= inputs.size(); ++i) starts.push_back(tables.StreamOffsets[i + 1]);
  std::vector<std::string> warnings;
  std::vector<vobsub::InputSpan> spans =
      AppendInputs(tables.IdxPaths, stream_counts, starts, outputs->TempIdx(), warnings, window);
  SetStatus(window, "Sub fixing...");
  // The plan needs to know which substream numbers occur in each span, so they must be gathered
  // before it is made and before any pack is renumbered.
  GatherSubstreamsPresent(outputs->TempSub(), spans, window);
  ApplySubstreamPlan(outputs->TempSub(), vobsub::PlanSubstreams(spans), window);
  if (!keep_first_palette) {
    KeepColoursAfterCopy(tables.IdxPaths, starts, outputs->TempSub(), outputs->TempIdx(), warnings,
                         window);
  }
  // Comes after the last write to either file, so a failure in any pass above leaves the outputs
  // uncommitted.
  outputs->Commit();
  SetStatus(window, "All Done");
  // These go ahead of all other warnings: first the one on too many streams, then the inputs
  // without any.
  std::vector<std::string> ahead;
  if (streams > kStreamWarningLimit) ahead.push_back(StreamLimitWarning(streams));
  for (std::size_t i = 0; i < stream_counts.size(); ++i) {
    if (stream_counts[i] == 0) ahead.push_back(NoStreamWarning(tables.IdxPaths[i]));
  }
  warnings.insert(warnings.begin(), ahead.begin(), ahead.end());
  // The controls come back before the message is shown, and the report in StagedMux keeps the same
  // order on failure.
  controls->Restore();
  std::string message = "All done !\rGenerated Files : \r" +
                        ReplaceExtension(inputs.front(), ".Muxed.sub") + "\r" +
                        ReplaceExtension(inputs.front(), ".Muxed.idx");
  for (const auto& warning : warnings) message += "\rWarning: " + warning;
  window.ShowMessage(message);
  window.SetProgressPosition(0);
  return warnings;
}

}  // namespace

// Runs the passes and turns whatever standard exception they throw into a failed outcome, so
// callers get a result either way.
MuxOutcome StagedMux(const std::vector<std::string>& inputs, Window& window,
                     bool keep_first_palette) {
  std::optional<PendingOutputs> outputs;
  std::optional<ControlsDisabled> controls;
  // The controls and the pending outputs are let go before the window hears of the failure.
  // Resetting them is harmless if the mux failed before they were made.
  const auto report = [&](const std::exception& failure) {
    controls.reset();
    outputs.reset();
    window.ReportFailure(failure);
    return MuxOutcome{MuxOutcome::Kind::kFailed, ReportText(failure.what()), {}, {}};
  };
  window.ProcessMessages();
  try {
    return {MuxOutcome::Kind::kDone,
            {},
            RunStaged(inputs, window, keep_first_palette, outputs, controls),
            {}};
  } catch (const std::bad_alloc&) {
    // Must stand ahead of the std::exception handler, which would also catch it and report the
    // library's own text.
    return report(MuxError("Out of memory"));
  } catch (const IoError& failure) {
    // Once the outputs exist, the failing path may be a temporary one, so FailureOnFile is given
    // their names. It runs before `report` clears `outputs`, as the names are read from there.
    return report(outputs ? FailureOnFile(failure, failure.path(), outputs->TemporaryNames())
                          : failure);
  } catch (const std::exception& failure) {
    return report(failure);
  }
}

// The text is built in memory and written in one go, so an input that cannot be read fails before
// the merged file is created.
void WriteIndexHeaderFile(const std::string& input_path, const std::string& merged_path,
                          Progress& progress) {
  const vobsub::IndexText input = vobsub::ReadIndexText(input_path);
  std::string merged;
  index::WriteIndexHeader(input, merged, std::nullopt, progress);
  WriteText(merged_path, merged, File::Mode::kCreate);
}

// Adds to the end of the merged file, so the header must have been written first and the inputs
// must be passed in their order. The returned streams are what AppendInputs builds its spans from.
std::vector<index::AppendedStream> AppendStreamBlocksFile(const std::string& input_path,
                                                          const std::string& merged_path,
                                                          int streams_before,
                                                          std::int32_t start_offset,
                                                          Progress& progress) {
  const vobsub::IndexText input = vobsub::ReadIndexText(input_path);
  std::string merged;
  std::vector<index::AppendedStream> streams =
      index::AppendStreamBlocks(input, merged, streams_before, start_offset, progress);
  WriteText(merged_path, merged, File::Mode::kAppend);
  return streams;
}

void GatherSubstreamsPresent(const std::string& path, std::span<vobsub::InputSpan> inputs,
                             Progress& progress) {
  File file(path, File::Mode::kRead);
  for (vobsub::InputSpan& input : inputs) {
    // With fewer than two streams the span is not read, and `numbers_present` stays as it was.
    if (input.streams.size() < 2) continue;
    input.numbers_present = subdata::SubstreamsPresent(file, input.begin, input.end, progress);
  }
  file.Close();
}

void ApplySubstreamPlan(const std::string& path, const vobsub::SubstreamPlan& plan,
                        Progress& progress) {
  File file(path, File::Mode::kReadWrite);
  for (const vobsub::PackRun& run : plan) {
    VisitPacks(file, run.begin, run.end, progress, [&run](std::uint8_t& number) {
      // When the run has no new number for this one, it is left alone and VisitPacks writes
      // nothing.
      if (const auto renumbered = vobsub::NumberUnder(run, number)) number = *renumbered;
    });
  }
  file.Close();
}

}  // namespace braidwell::testing
