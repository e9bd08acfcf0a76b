/* The Tavro grammar. Bison turns it into LALR(1) tables when the program is built.
 *
 * One grammar serves two start symbols: the caller's lexer hands out a first pseudo-token,
 * START_PROGRAM (whole programs, `start`) or START_EXPR (one expression, `expr`, used for `${...}`
 * interpolation). Neither pseudo-token can be expected anywhere but in the first state, so neither
 * ever shows up in an error message.
 *
 * Every action is a call of an ASTBuilder function named after the form it builds (`var_decl`,
 * `if_stmt`, `call`, ...) or, for the operator forms of `expr`, after the operator (`add`, `sub`,
 * `ternary_expr`, ...). The builder owns all results, so the parser's stacks hold only plain
 * values (see parse_value.hpp).
 *
 * The build generates this grammar twice. As written here (prefix tavro_yy), the parser uses
 * lookahead correction, so that the terminals it lists at an error are exactly the ones that could
 * follow; the syntax check and every error report use it. The building parser (prefix
 * tavro_building_yy, with lookahead correction switched off on Bison's command line) accepts the
 * same texts with the same actions, and builds well-formed texts faster; whenever it fails, the
 * text is parsed again by the first one (parser.cpp).
 *
 * Expression statements cannot begin with `{` (that is the empty statement `{}`), so the left spine
 * of the expression grammar exists once more as `X_nb` ("no brace"), never starting with a
 * dictionary literal, and a third time as `header_X` for a for-loop's header (see `expr`). All
 * build the same nodes.
 */

%require "3.8"
%define api.pure full
%define api.prefix {tavro_yy}
%define api.token.prefix {TOK_}
/* The lexer's token numbers are the parser's own symbol numbers, so that no table translates each
   token it reads. */
%define api.token.raw
%define api.value.type {tavro::frontend::detail::Value}
%define parse.error custom
%define parse.lac full
%param {tavro::frontend::detail::ParseContext& ctx}
%expect 0

%code requires {
#include "frontend/parse_value.hpp"
// Lets the generated parser grow its stacks (it only does so for trivially copyable values), under
// both prefixes that the build generates this grammar with.
#define TAVRO_YYSTYPE_IS_TRIVIAL 1
#define TAVRO_BUILDING_YYSTYPE_IS_TRIVIAL 1
}

%code {
#include "frontend/parse_context.hpp"

// Deeply nested input is stopped long before this by the nesting guards (parse_context.hpp);
// the stack limit only has to leave room for the deepest input those guards let through.
#define YYMAXDEPTH 100000
#define YYINITDEPTH 256

// Stores the builder's result and abandons the parse when the builder reported a failure.
#define BUILD(out, call)                 \
  do {                                   \
    (out) = ctx.builder.call;            \
    if (ctx.failed()) YYABORT;           \
  } while (0)
}

%token START_PROGRAM START_EXPR
%token NAME NUMBER STRING COMPOUND_ASSIGN INC_DEC
%token LPAR RPAR LBRACE RBRACE LSQB RSQB COMMA DOT COLON SEMICOLON EQUAL
%token PLUS MINUS STAR SLASH PERCENT EQEQ NOTEQ LESSTHAN LESSEQ MORETHAN MOREEQ
%token BANG QMARK QQ AMPAMP PIPEPIPE
%token AND BREAK CASE CATCH CLASS CONST CONSTRUCTOR CONTINUE DEFAULT DICT DO ELSE EXTENDS FALSE
%token FINALLY FOR FUNC IF IMPORT IN LET LIST NOT NULL OR PRINT RETURN SWITCH THIS TRUE TRY WHILE

/* Operator precedence, loosest first. These declarations resolve only the shift/reduce choices
   between operators of the `expr` rules (which operator's rule to reduce first); the build checks
   that every conflict they resolve is one of those (tests/frontend/grammar_conflicts_test). The
   binary operators group to the left; the ternary form groups to the right, so that
   `a ? b : c ? d : e` is `a ? b : (c ? d : e)` and a ternary is never the condition of another
   one without parentheses. NEG is the precedence of the prefix operators `-`, `!` and `not`; the
   postfix forms (a call's `(`, indexing's `[`, a member access's `.`) bind tighter than any. */
%right QMARK
%left QQ
%left OR PIPEPIPE
%left AND AMPAMP
%left EQEQ NOTEQ
%left LESSTHAN LESSEQ MORETHAN MOREEQ
%left PLUS MINUS
%left STAR SLASH PERCENT
%precedence NEG
%precedence DOT LPAR LSQB

%%

entry
  : START_PROGRAM start            { ctx.result = $2; }
  | START_EXPR expr                { ctx.result = $2; }
  ;

/* Every rule below that only renamed what it matched (a statement as a top-level statement, a
   number as a primary, a primary as a callee, ...) cost the parser one more reduction for each
   thing it matched. The forms are therefore written out where they are used: each statement form
   is a rule of `statement`, each operand a rule of `expr`, each type a rule of `type`. */

/* ---------------------------------------------------------------- program and statements */

start
  : top_statements                 { BUILD($$, start($1)); }
  ;

top_statements
  : %empty                         { $$ = ctx.builder.statement_list(); }
  | top_statements statement       { $$ = ctx.builder.append_top_level_statement($1, $2); }
  | top_statements declaration     { $$ = ctx.builder.append_top_level_statement($1, $2); }
  | top_statements LBRACE RBRACE   { $$ = $1; }
  ;

/* What only the top level holds. */
declaration
  : IMPORT STRING SEMICOLON        { BUILD($$, import_stmt($2)); }
  | FUNC NAME LPAR params_opt RPAR return_type_opt block
                                   { BUILD($$, func_decl($2, $4, $6, $7)); }
  | CLASS NAME LBRACE class_members RBRACE
                                   { BUILD($$, class_decl($2, ctx.builder.absent(), $4)); }
  | CLASS NAME EXTENDS NAME LBRACE class_members RBRACE
                                   { BUILD($$, class_decl($2, $4, $6)); }
  ;

/* One statement or more, empty statements `{}` among them. Where there may be none, the rules
   that hold statements say so themselves: an empty list would cost every list one more
   reduction. */
statements
  : statement                      { $$ = ctx.builder.append_statement(ctx.builder.statement_list(), $1); }
  | LBRACE RBRACE                  { $$ = ctx.builder.statement_list(); }
  | statements statement           { $$ = ctx.builder.append_statement($1, $2); }
  | statements LBRACE RBRACE       { $$ = $1; }
  ;

/* A block is the list of its statements, taken by the rule that holds it. */
block
  : LBRACE RBRACE                  { $$ = ctx.builder.statement_list(); }
  | LBRACE statements RBRACE       { $$ = $2; }
  ;

statement
  /* Declarations: LET NAME (':' type)? '=' expr ';', the same with CONST. */
  : LET NAME COLON type EQUAL expr SEMICOLON   { BUILD($$, var_decl($2, $4, $6)); }
  | LET NAME EQUAL expr SEMICOLON              { BUILD($$, var_decl($2, ctx.builder.absent(), $4)); }
  | CONST NAME COLON type EQUAL expr SEMICOLON { BUILD($$, const_decl($2, $4, $6)); }
  | CONST NAME EQUAL expr SEMICOLON            { BUILD($$, const_decl($2, ctx.builder.absent(), $4)); }
  /* Assignments and expressions. */
  | postfix_nb EQUAL expr SEMICOLON            { BUILD($$, assign_stmt($1, $3)); }
  | postfix_nb COMPOUND_ASSIGN expr SEMICOLON  { BUILD($$, compound_assign_stmt($1, $2, $3)); }
  | postfix_nb INC_DEC SEMICOLON               { BUILD($$, incdec_stmt($1, $2)); }
  | expr_nb SEMICOLON                          { BUILD($$, expr_stmt($1)); }
  | PRINT LPAR expr RPAR SEMICOLON             { BUILD($$, print_stmt($3)); }
  /* Jumps. */
  | RETURN SEMICOLON                           { BUILD($$, return_stmt(ctx.builder.absent())); }
  | RETURN expr SEMICOLON                      { BUILD($$, return_stmt($2)); }
  | BREAK SEMICOLON                            { BUILD($$, break_stmt()); }
  | CONTINUE SEMICOLON                         { BUILD($$, continue_stmt()); }
  /* Control flow. */
  | IF LPAR expr RPAR block else_if_parts      { BUILD($$, if_stmt($3, $5, $6, ctx.builder.absent())); }
  | IF LPAR expr RPAR block else_if_parts ELSE block
                                               { BUILD($$, if_stmt($3, $5, $6, $8)); }
  | WHILE LPAR expr RPAR block                 { BUILD($$, while_stmt($3, $5)); }
  | DO block WHILE LPAR expr RPAR SEMICOLON    { BUILD($$, do_while_stmt($2, $5)); }
  | FOR LPAR for_init SEMICOLON for_condition SEMICOLON for_update RPAR block
                                               { BUILD($$, for_stmt($3, $5, $7, $9)); }
  | FOR LPAR NAME IN expr RPAR block           { BUILD($$, for_in_stmt($3, $5, $7)); }
  | SWITCH LPAR expr RPAR LBRACE switch_parts RBRACE
                                               { BUILD($$, switch_stmt($3, $6)); }
  | TRY block CATCH LPAR NAME RPAR block       { BUILD($$, try_stmt($2, $5, $7, ctx.builder.absent())); }
  | TRY block CATCH LPAR NAME RPAR block FINALLY block
                                               { BUILD($$, try_stmt($2, $5, $7, $9)); }
  ;

/* ---------------------------------------------------------------- types */

type
  : NAME                                       { BUILD($$, named_type($1)); }
  | LIST LESSTHAN type MORETHAN                { ctx.close_level($2); BUILD($$, list_type($3)); }
  | DICT LESSTHAN type COMMA type MORETHAN     { ctx.close_level($2); BUILD($$, dict_type($3, $5)); }
  ;

/* ---------------------------------------------------------------- functions and classes */

return_type_opt
  : %empty                                     { $$ = ctx.builder.absent(); }
  | COLON type                                 { $$ = $2; }
  ;

params_opt
  : %empty                                     { $$ = ctx.builder.absent(); }
  | params
  ;

params
  : param                                      { $$ = ctx.builder.params($1); }
  | params COMMA param                         { $$ = ctx.builder.append_param($1, $3); }
  ;

param
  : NAME COLON type                            { $$ = ctx.builder.param($1, $3); }
  ;

class_members
  : %empty                                     { $$ = ctx.builder.statement_list(); }
  | class_members class_member                 { $$ = ctx.builder.append_statement($1, $2); }
  | class_members LBRACE RBRACE                { $$ = $1; }
  ;

/* Fields (LET NAME ':' type ('=' expr)? ';', CONST NAME ':' type '=' expr ';'), the constructor
   and methods. */
class_member
  : LET NAME COLON type SEMICOLON              { BUILD($$, let_field_decl($2, $4, ctx.builder.absent())); }
  | LET NAME COLON type EQUAL expr SEMICOLON   { BUILD($$, let_field_decl($2, $4, $6)); }
  | CONST NAME COLON type EQUAL expr SEMICOLON { BUILD($$, const_field_decl($2, $4, $6)); }
  | CONSTRUCTOR LPAR params_opt RPAR block     { BUILD($$, constructor_decl($3, $5)); }
  | FUNC NAME LPAR params_opt RPAR return_type_opt block
                                               { BUILD($$, method_decl($2, $4, $6, $7)); }
  ;

/* ---------------------------------------------------------------- control flow */

else_if_parts
  : %empty                                     { $$ = ctx.builder.else_if_list(); }
  | else_if_parts ELSE IF LPAR expr RPAR block
      { $$ = ctx.builder.append_else_if($1, ctx.builder.else_if_part($5, $7)); }
  ;

switch_parts
  : %empty                                     { $$ = ctx.builder.switch_parts(); }
  | switch_parts switch_case                   { $$ = ctx.builder.append_switch_case($1, $2); }
  | switch_parts DEFAULT COLON
      { $$ = ctx.builder.append_switch_default($1, ctx.builder.absent()); }
  | switch_parts DEFAULT COLON statements      { $$ = ctx.builder.append_switch_default($1, $4); }
  ;

switch_case
  : CASE expr COLON                            { BUILD($$, switch_case($2, ctx.builder.absent())); }
  | CASE expr COLON statements                 { BUILD($$, switch_case($2, $4)); }
  ;

for_init
  : %empty                                     { $$ = ctx.builder.absent(); }
  | LET NAME COLON type EQUAL expr             { BUILD($$, var_decl_for($2, $4, $6)); }
  | LET NAME EQUAL expr                        { BUILD($$, var_decl_for($2, ctx.builder.absent(), $4)); }
  | inline_assignment
  | header_expr
  ;

for_condition
  : %empty                                     { $$ = ctx.builder.absent(); }
  | expr
  ;

for_update
  : %empty                                     { $$ = ctx.builder.absent(); }
  | inline_assignment
  | header_expr
  ;

/* The assignments of a for-loop's header, without ';'. */
inline_assignment
  : header_postfix EQUAL expr                  { BUILD($$, assign_inline($1, $3)); }
  | header_postfix COMPOUND_ASSIGN expr        { BUILD($$, compound_assign_inline($1, $2, $3)); }
  | header_postfix INC_DEC                     { BUILD($$, incdec_inline($1, $2)); }
  ;

/* ---------------------------------------------------------------- expressions */

/* Binary operators and the ternary form are one rule each over `expr`; the precedence
   declarations above settle how they group. The operand of a prefix operator is an `expr` of the
   precedence NEG, so a prefix operator binds tighter than any binary one. Calls, indexing and
   member accesses bind tighter still: their precedence is the highest, so that they always apply
   to the operand just before them.

   A call directly on a member access (`o.m(a)`, not `(o.m)(a)`) is a method call; the builder
   tells the two apart by the result of the member access (see ASTBuilder::call).

   Operands are rules of `expr` itself, not of a nonterminal of their own: reducing each operand
   once more, from that nonterminal to `expr`, cost the parser a sixth of its steps. Only where
   an assignment's target may stand (the start of a statement, a for-loop's header) does an
   operand have to be told apart from other expressions; there the same forms are written once
   more, as `postfix_nb` and `header_postfix`, below. */
expr
  : NUMBER                                     { BUILD($$, number($1)); }
  | STRING                                     { BUILD($$, string($1)); }
  | TRUE                                       { BUILD($$, true_lit()); }
  | FALSE                                      { BUILD($$, false_lit()); }
  | NULL                                       { BUILD($$, null_lit()); }
  | THIS                                       { BUILD($$, this_ref()); }
  | NAME                                       { BUILD($$, var($1)); }
  | LPAR expr RPAR                             { $$ = ctx.builder.parenthesized($2); }
  | LSQB RSQB                                  { BUILD($$, list_literal(ctx.builder.absent())); }
  | LSQB args RSQB                             { BUILD($$, list_literal($2)); }
  | LBRACE RBRACE                              { BUILD($$, dict_literal(ctx.builder.absent())); }
  | LBRACE dict_entries RBRACE                 { BUILD($$, dict_literal($2)); }
  | expr LPAR RPAR                             { BUILD($$, call($1, ctx.builder.absent())); }
  | expr LPAR args RPAR                        { BUILD($$, call($1, $3)); }
  | expr LSQB expr RSQB                        { BUILD($$, index_expr($1, $3)); }
  | expr DOT NAME                              { BUILD($$, assignable($1, $3)); }
  | MINUS expr %prec NEG                       { ctx.close_level($1); BUILD($$, neg($2)); }
  | BANG expr %prec NEG                        { ctx.close_level($1); BUILD($$, not_op($2)); }
  | NOT expr %prec NEG                         { ctx.close_level($1); BUILD($$, not_kw($2)); }
  | expr QMARK expr COLON expr %prec QMARK     { ctx.close_level($2); BUILD($$, ternary_expr($1, $3, $5)); }
  | expr QQ expr                               { BUILD($$, null_coalesce_op($1, $3)); }
  | expr OR expr                               { BUILD($$, or_op($1, $3)); }
  | expr PIPEPIPE expr                         { BUILD($$, or_op($1, $3)); }
  | expr AND expr                              { BUILD($$, and_op($1, $3)); }
  | expr AMPAMP expr                           { BUILD($$, and_op($1, $3)); }
  | expr EQEQ expr                             { BUILD($$, eq($1, $3)); }
  | expr NOTEQ expr                            { BUILD($$, ne($1, $3)); }
  | expr LESSTHAN expr                         { BUILD($$, lt($1, $3)); }
  | expr LESSEQ expr                           { BUILD($$, le($1, $3)); }
  | expr MORETHAN expr                         { BUILD($$, gt($1, $3)); }
  | expr MOREEQ expr                           { BUILD($$, ge($1, $3)); }
  | expr PLUS expr                             { BUILD($$, add($1, $3)); }
  | expr MINUS expr                            { ctx.close_level($2); BUILD($$, sub($1, $3)); }
  | expr STAR expr                             { BUILD($$, mul($1, $3)); }
  | expr SLASH expr                            { BUILD($$, div($1, $3)); }
  | expr PERCENT expr                          { BUILD($$, mod($1, $3)); }
  ;

args
  : expr                                       { $$ = ctx.builder.args($1); }
  | args COMMA expr                            { $$ = ctx.builder.append_arg($1, $3); }
  ;

dict_entries
  : dict_entry                                 { $$ = ctx.builder.dict_entries($1); }
  | dict_entries COMMA dict_entry              { $$ = ctx.builder.append_dict_entry($1, $3); }
  ;

dict_entry
  : expr COLON expr                            { BUILD($$, dict_entry($1, $3)); }
  ;

/* ------------------------------------------- the same forms, never starting with `{` */

expr_nb
  : postfix_nb
  | MINUS expr %prec NEG                       { ctx.close_level($1); BUILD($$, neg($2)); }
  | BANG expr %prec NEG                        { ctx.close_level($1); BUILD($$, not_op($2)); }
  | NOT expr %prec NEG                         { ctx.close_level($1); BUILD($$, not_kw($2)); }
  | expr_nb QMARK expr COLON expr %prec QMARK  { ctx.close_level($2); BUILD($$, ternary_expr($1, $3, $5)); }
  | expr_nb QQ expr                            { BUILD($$, null_coalesce_op($1, $3)); }
  | expr_nb OR expr                            { BUILD($$, or_op($1, $3)); }
  | expr_nb PIPEPIPE expr                      { BUILD($$, or_op($1, $3)); }
  | expr_nb AND expr                           { BUILD($$, and_op($1, $3)); }
  | expr_nb AMPAMP expr                        { BUILD($$, and_op($1, $3)); }
  | expr_nb EQEQ expr                          { BUILD($$, eq($1, $3)); }
  | expr_nb NOTEQ expr                         { BUILD($$, ne($1, $3)); }
  | expr_nb LESSTHAN expr                      { BUILD($$, lt($1, $3)); }
  | expr_nb LESSEQ expr                        { BUILD($$, le($1, $3)); }
  | expr_nb MORETHAN expr                      { BUILD($$, gt($1, $3)); }
  | expr_nb MOREEQ expr                        { BUILD($$, ge($1, $3)); }
  | expr_nb PLUS expr                          { BUILD($$, add($1, $3)); }
  | expr_nb MINUS expr                         { ctx.close_level($2); BUILD($$, sub($1, $3)); }
  | expr_nb STAR expr                          { BUILD($$, mul($1, $3)); }
  | expr_nb SLASH expr                         { BUILD($$, div($1, $3)); }
  | expr_nb PERCENT expr                       { BUILD($$, mod($1, $3)); }
  ;

postfix_nb
  : NUMBER                                     { BUILD($$, number($1)); }
  | STRING                                     { BUILD($$, string($1)); }
  | TRUE                                       { BUILD($$, true_lit()); }
  | FALSE                                      { BUILD($$, false_lit()); }
  | NULL                                       { BUILD($$, null_lit()); }
  | THIS                                       { BUILD($$, this_ref()); }
  | NAME                                       { BUILD($$, var($1)); }
  | LPAR expr RPAR                             { $$ = ctx.builder.parenthesized($2); }
  | LSQB RSQB                                  { BUILD($$, list_literal(ctx.builder.absent())); }
  | LSQB args RSQB                             { BUILD($$, list_literal($2)); }
  | postfix_nb LPAR RPAR                       { BUILD($$, call($1, ctx.builder.absent())); }
  | postfix_nb LPAR args RPAR                  { BUILD($$, call($1, $3)); }
  | postfix_nb LSQB expr RSQB                  { BUILD($$, index_expr($1, $3)); }
  | postfix_nb DOT NAME                        { BUILD($$, assignable($1, $3)); }
  ;

/* ------------------------------------------- the same forms, in a for-loop's header */

header_expr
  : header_postfix
  | MINUS expr %prec NEG                       { ctx.close_level($1); BUILD($$, neg($2)); }
  | BANG expr %prec NEG                        { ctx.close_level($1); BUILD($$, not_op($2)); }
  | NOT expr %prec NEG                         { ctx.close_level($1); BUILD($$, not_kw($2)); }
  | header_expr QMARK expr COLON expr %prec QMARK
                                               { ctx.close_level($2); BUILD($$, ternary_expr($1, $3, $5)); }
  | header_expr QQ expr                        { BUILD($$, null_coalesce_op($1, $3)); }
  | header_expr OR expr                        { BUILD($$, or_op($1, $3)); }
  | header_expr PIPEPIPE expr                  { BUILD($$, or_op($1, $3)); }
  | header_expr AND expr                       { BUILD($$, and_op($1, $3)); }
  | header_expr AMPAMP expr                    { BUILD($$, and_op($1, $3)); }
  | header_expr EQEQ expr                      { BUILD($$, eq($1, $3)); }
  | header_expr NOTEQ expr                     { BUILD($$, ne($1, $3)); }
  | header_expr LESSTHAN expr                  { BUILD($$, lt($1, $3)); }
  | header_expr LESSEQ expr                    { BUILD($$, le($1, $3)); }
  | header_expr MORETHAN expr                  { BUILD($$, gt($1, $3)); }
  | header_expr MOREEQ expr                    { BUILD($$, ge($1, $3)); }
  | header_expr PLUS expr                      { BUILD($$, add($1, $3)); }
  | header_expr MINUS expr                     { ctx.close_level($2); BUILD($$, sub($1, $3)); }
  | header_expr STAR expr                      { BUILD($$, mul($1, $3)); }
  | header_expr SLASH expr                     { BUILD($$, div($1, $3)); }
  | header_expr PERCENT expr                   { BUILD($$, mod($1, $3)); }
  ;

header_postfix
  : NUMBER                                     { BUILD($$, number($1)); }
  | STRING                                     { BUILD($$, string($1)); }
  | TRUE                                       { BUILD($$, true_lit()); }
  | FALSE                                      { BUILD($$, false_lit()); }
  | NULL                                       { BUILD($$, null_lit()); }
  | THIS                                       { BUILD($$, this_ref()); }
  | NAME                                       { BUILD($$, var($1)); }
  | LPAR expr RPAR                             { $$ = ctx.builder.parenthesized($2); }
  | LSQB RSQB                                  { BUILD($$, list_literal(ctx.builder.absent())); }
  | LSQB args RSQB                             { BUILD($$, list_literal($2)); }
  | LBRACE RBRACE                              { BUILD($$, dict_literal(ctx.builder.absent())); }
  | LBRACE dict_entries RBRACE                 { BUILD($$, dict_literal($2)); }
  | header_postfix LPAR RPAR                   { BUILD($$, call($1, ctx.builder.absent())); }
  | header_postfix LPAR args RPAR              { BUILD($$, call($1, $3)); }
  | header_postfix LSQB expr RSQB              { BUILD($$, index_expr($1, $3)); }
  | header_postfix DOT NAME                    { BUILD($$, assignable($1, $3)); }
  ;

%%

// The names of the terminals, as error messages list them.
static std::string_view terminal_name(int symbol) {
  if (symbol == YYSYMBOL_YYEOF) return "$END";
  return yysymbol_name(static_cast<yysymbol_kind_t>(symbol));
}

// Called by the parser at an unexpected token: records it with every terminal that the parser
// could have accepted there (exact, thanks to lookahead correction).
static int yyreport_syntax_error(const yypcontext_t* context,
                                 tavro::frontend::detail::ParseContext& ctx) {
  yysymbol_kind_t expected[YYNTOKENS];
  int count = yypcontext_expected_tokens(context, expected, YYNTOKENS);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    if (expected[i] == YYSYMBOL_START_PROGRAM || expected[i] == YYSYMBOL_START_EXPR) continue;
    names.emplace_back(terminal_name(expected[i]));
  }
  ctx.unexpected_token(yypcontext_token(context) == YYSYMBOL_YYEOF, std::move(names));
  return 0;
}
