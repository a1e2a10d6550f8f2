// Writes FILE.gz and FILE.br beside each FILE named, compressed as tightly as gzip and brotli
// go, for servers that send a file's precompressed copy to browsers that accept it (nginx's
// gzip_static, Apache's rewrite rules; README says how). Copies already up to date are kept.
//   node compress_site.mjs FILE...
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

for (const file of process.argv.slice(2)) {
  const bytes = readFileSync(file);
  const copies = {
    gz: gzipSync(bytes, { level: 9 }),
    br: brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
  };
  for (const [suffix, copy] of Object.entries(copies)) {
    const name = `${file}.${suffix}`;
    if (!existsSync(name) || !readFileSync(name).equals(copy)) {
      writeFileSync(name, copy);
    }
  }
}
