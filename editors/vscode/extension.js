// Tavro for the editor: the language itself (file extension, comments, brackets, highlighting) is
// declared in package.json; this file starts the language server, `tavro lsp`, for .tavro files and
// restarts it when its settings change.
'use strict';

const path = require('path');
const vscode = require('vscode');

// The language client is the extension's one npm dependency; without it (no `npm install` in the
// extension's folder) highlighting still works and activation says what is missing.
let languageClient;
try {
  languageClient = require('vscode-languageclient/node');
} catch (error) {
  languageClient = undefined;
}

let client;

// The binary from the `tavro.server.path` setting: a command looked up on PATH, an absolute path,
// or a path relative to the first workspace folder.
function serverCommand() {
  const configured = (vscode.workspace.getConfiguration('tavro').get('server.path') || '').trim();
  const command = configured || 'tavro';
  const folders = vscode.workspace.workspaceFolders;
  if (command.includes(path.sep) && !path.isAbsolute(command) && folders && folders.length > 0) {
    return path.join(folders[0].uri.fsPath, command);
  }
  return command;
}

function createClient() {
  const { LanguageClient, TransportKind } = languageClient;
  const serverOptions = {
    command: serverCommand(),
    args: ['lsp'],
    transport: TransportKind.stdio,
  };
  const clientOptions = {
    documentSelector: [
      { scheme: 'file', language: 'tavro' },
      { scheme: 'untitled', language: 'tavro' },
    ],
    synchronize: {
      // Imported files that change on disk affect the diagnostics of the files that import them.
      fileEvents: vscode.workspace.createFileSystemWatcher('**/*.tavro'),
    },
  };
  return new LanguageClient('tavro', 'Tavro', serverOptions, clientOptions);
}

async function restart() {
  if (client) {
    const old = client;
    client = undefined;
    await old.stop();
  }
  client = createClient();
  await client.start();
}

// Starts (or restarts) the server; a binary that cannot be started is reported, not thrown, so the
// highlighting and the rest of the editor keep working.
async function startServer() {
  try {
    await restart();
  } catch (error) {
    vscode.window.showErrorMessage(
      `Tavro: cannot start the language server "${serverCommand()} lsp" (${error.message}). ` +
        'Set "tavro.server.path" to the tavro binary.');
  }
}

async function activate(context) {
  if (!languageClient) {
    vscode.window.showErrorMessage(
      'Tavro: the language client is missing, so no language server starts. ' +
        `Run "npm install" in ${__dirname} and reload the window.`);
    return;
  }
  context.subscriptions.push(
    vscode.commands.registerCommand('tavro.restartServer', startServer),
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('tavro.server')) {
        startServer();
      }
    }),
  );
  await startServer();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
