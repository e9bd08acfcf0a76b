// A program in a link: the files, the main file's name and the target as JSON, compressed with the
// browser's own deflate (CompressionStream "deflate-raw") and written in base64url after "#code=".
// Nothing goes to a server: the fragment never leaves the browser.
async function pipe(bytes, stream) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

export async function encodeProgram(program) {
  const json = new TextEncoder().encode(JSON.stringify(program));
  return `code=${toBase64Url(await pipe(json, new CompressionStream('deflate-raw')))}`;
}

// The program of a fragment, or null when it holds none or cannot be read.
export async function decodeProgram(fragment) {
  const match = /^#?code=([A-Za-z0-9_-]+)$/.exec(fragment);
  if (!match) return null;
  try {
    const bytes = await pipe(fromBase64Url(match[1]), new DecompressionStream('deflate-raw'));
    return checkedProgram(JSON.parse(new TextDecoder().decode(bytes)));
  } catch {
    return null;
  }
}

// {main, files: {name: text}, target, current} when the value has that shape, else null.
export function checkedProgram(value) {
  if (!value || typeof value !== 'object' || typeof value.files !== 'object' || value.files === null) return null;
  const files = Object.entries(value.files).filter(([name, text]) => typeof name === 'string' && typeof text === 'string');
  const main = typeof value.main === 'string' && files.some(([name]) => name === value.main) ? value.main : files[0]?.[0];
  if (!main) return null;
  const target = value.target === 'javascript' ? 'javascript' : 'python';
  const current = typeof value.current === 'string' ? value.current : undefined;
  return { main, files: Object.fromEntries(files), target, current };
}
