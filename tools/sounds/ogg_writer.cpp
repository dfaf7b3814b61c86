/*
 * Encodes one channel of float samples as Ogg Vorbis and writes pages to disk as they fill.
 * Samples enter the analysis state in chunks, come out as blocks, turn into packets in the bitrate
 * manager and are gathered into pages by the Ogg stream. The three header packets must go in
 * before any audio, and a zero-length write must close the input so that the encoder releases what
 * it still holds.
 */
#include "tools/sounds/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace Lumivar::SoundTool {

namespace {

void WritePage(std::ofstream& out, const ogg_page& page) {
  out.write(reinterpret_cast<const char*>(page.header), page.header_len);
  out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

bool WriteOgg(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    std::fprintf(stderr, "lumivar_sound_synth: the encoder refused %d Hz at quality %.2f\n", sampleRate, quality);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "lumivar_sound_synth");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed serial number keeps the build reproducible.
  ogg_stream_init(&stream, 0x4C564152);

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  ogg_packet header, commentHeader, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  // Flushing forces the headers out even on a part-filled page, so the audio starts on a fresh
  // page as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) WritePage(out, page);

  constexpr std::size_t CHUNK = 4096;
  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    // `at` never passes the size, so the subtraction cannot wrap. 5000 samples give counts of
    // 4096, 904 and 0; empty input gives 0 at once.
    const std::size_t count = std::min(CHUNK, samples.size() - at);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (std::size_t i = 0; i < count; ++i) buffer[0][i] = std::clamp(samples[at + i], -1.0f, 1.0f);
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      at += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          WritePage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Ends the loop even if no end-of-stream page has come out yet; the flush below writes what
    // remains.
    if (count == 0) ended = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) WritePage(out, page);

  // The info goes last because the analysis state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  if (!out) std::fprintf(stderr, "lumivar_sound_synth: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

}  // namespace Lumivar::SoundTool
